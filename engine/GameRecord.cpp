/*
 * Reads a recorded game back and turns its dice and contract ids into text. Nothing here changes a
 * record, and a throw number or contract id out of range gives an empty result instead of an
 * error.
 */
#include "engine/GameRecord.h"

namespace zova {

std::vector<int> TurnRecord::heldFaces(int next) const
{
    std::vector<int> faces;
    const int i = next - 2; // holds[0] came before throw 2
    if (i < 0 || i >= int(holds.size()) || i >= int(throws.size()))
        return faces;
    // throws[i] is what lay on the table when the holds were chosen. For next = 3, i is 1: if
    // throws[1] is 5,4,6,2,6 with the third and fifth dice held, the result is 6,6.
    for (int d = 0; d < 5; ++d)
        if (holds[i][d])
            faces.push_back(throws[i][d]);
    return faces;
}

int GameRecord::completeTurns() const
{
    int n = 0;
    for (const TurnRecord &t : turns)
        n += t.complete() ? 1 : 0;
    return n;
}

const char *ContractCaption(int id)
{
    switch (id) {
    case Un: return "Un";
    case Deux: return "Deux";
    case Trois: return "Trois";
    case Quatre: return "Quatre";
    case Cinq: return "Cinq";
    case Six: return "Six";
    case Carre: return "Carré (4 valeurs identiques)";
    case Full: return "Full (3 valeurs identiques+2 valeurs identiques)";
    case PetiteSuite: return "Petite suite (4 valeurs consécutives)";
    case GrandeSuite: return "Grande suite (5 valeurs consécutives)";
    case Zova: return "Zova (5 dés identiques)";
    case Chance: return "Chance";
    case Triple: return "Triple (3 valeurs identiques)";
    }
    return "";
}

std::string JoinValues(const std::vector<int> &values)
{
    std::string text;
    for (int v : values) {
        if (!text.empty())
            text += ',';
        text += std::to_string(v);
    }
    return text;
}

std::string DiceText(const Dice &dice)
{
    return JoinValues(std::vector<int>(dice.begin(), dice.end()));
}

} // namespace zova
