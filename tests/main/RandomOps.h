#pragma once
// A seeded stream of player actions on the board, shared by the offscreen
// replay and the real-window run (through reliability_ops), so that both
// drive the same sequence. Plain integer arithmetic on mt19937: the stream
// does not depend on the standard library's distributions.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zova::testing {

enum class OpKind {
    Throw,    // LANCER
    Stop,     // ARRETER
    Image,    // a click on die arg's picture
    Hold,     // a click on die arg's hold box
    Contract, // a click on contract arg's row
    Hover,    // the pointer over contract arg's row
    Key,      // key arg of Keys below, typed into the board
    New,      // Options > Nouveau
    AideJeu,  // Options > Aide au Jeu
    Scores,   // Options > Scores
    Help,     // ? > Aide
    Points,   // ? > Points
    About,    // ? > A propos de
    Escape,   // the boss key on the board
};

struct Op {
    OpKind kind;
    int arg = 0;
};

// Keys a player might press on the board besides Esc; xdotool names.
inline const char *const Keys[] = {"Tab", "space", "Return", "a", "5", "Left", "Down"};
constexpr int KeyCount = sizeof(Keys) / sizeof(Keys[0]);

inline const char *OpName(OpKind k)
{
    static const char *const names[] = {"throw", "stop", "image", "hold", "contract", "hover", "key",
                                        "new", "aide", "scores", "help", "points", "about", "escape"};
    return names[static_cast<int>(k)];
}

inline std::vector<Op> RandomOps(std::uint32_t seed, int count)
{
    std::mt19937 gen(seed);
    auto below = [&gen](int n) { return static_cast<int>(gen() % static_cast<std::uint32_t>(n)); };
    // Per mille: enough throws and contract clicks for whole games to end
    // within a run, a menu choice every hundred actions or so, the boss key
    // a little less often.
    struct Weight { OpKind kind; int perMille; };
    static const Weight weights[] = {
        {OpKind::Throw, 260}, {OpKind::Stop, 50},     {OpKind::Image, 100},  {OpKind::Hold, 100},
        {OpKind::Contract, 270}, {OpKind::Hover, 159}, {OpKind::Key, 50},    {OpKind::New, 2},
        {OpKind::AideJeu, 3}, {OpKind::Scores, 1},    {OpKind::Help, 1},     {OpKind::Points, 1},
        {OpKind::About, 1},   {OpKind::Escape, 2},
    };
    std::vector<Op> ops;
    ops.reserve(count);
    while (static_cast<int>(ops.size()) < count) {
        int pick = below(1000);
        OpKind kind = OpKind::Throw;
        for (const Weight &w : weights) {
            if (pick < w.perMille) {
                kind = w.kind;
                break;
            }
            pick -= w.perMille;
        }
        Op op{kind, 0};
        switch (kind) {
        case OpKind::Image: case OpKind::Hold: op.arg = 1 + below(5); break;
        case OpKind::Contract: case OpKind::Hover: op.arg = 1 + below(13); break;
        case OpKind::Key: op.arg = below(KeyCount); break;
        default: break;
        }
        ops.push_back(op);
    }
    return ops;
}

inline std::string OpLine(const Op &op)
{
    std::string line = OpName(op.kind);
    if (op.kind == OpKind::Key)
        line += std::string(" ") + Keys[op.arg];
    else if (op.arg)
        line += " " + std::to_string(op.arg);
    return line;
}

} // namespace zova::testing
