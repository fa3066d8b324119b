/*
 * Turns a game record into compact JSON and back. Only the dice, holds, stops, contracts and a few
 * facts about the game are written. Reading feeds the stored dice to a fresh Game in place of
 * random ones and repeats the player's moves, so the rest of the record comes from the game
 * itself. The result is then written out again and must equal the text's own JSON, which catches a
 * move the game did not take as stored.
 */
#include "review/history/HistoryRecord.h"

#include "engine/Game.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

namespace zova::history {

QString RecordText(const GameRecord &record)
{
    // Five digits in die order: 3, 1, 6, 6, 2 becomes "31662".
    const auto dice = [](const Dice &d) {
        QString text;
        for (int v : d)
            text += QChar(u'0' + v);
        return text;
    };
    QJsonArray turns;
    for (const TurnRecord &t : record.turns) {
        QJsonArray throws, holds;
        for (const Dice &d : t.throws)
            throws << dice(d);
        for (const auto &h : t.holds) {
            QString text;
            for (bool held : h)
                text += QLatin1Char(held ? '1' : '0');
            holds << text;
        }
        turns << QJsonObject{{"throws", throws}, {"holds", holds}, {"stopped", t.stopped}, {"contract", t.contract}};
    }
    // The seed goes in as text because a JSON number is read back as a double, which is exact only
    // up to 2^53.
    const QJsonObject o{{"seed", QString::number(record.seed)}, {"kind", int(record.kind)}, {"seeded", record.seeded},
                        {"advised", record.advised}, {"turns", turns}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The record back, played again by the game's own rules on its dice: a
// text that is not a whole game the rules allow (edited by hand) gives none.
std::optional<GameRecord> RecordFromText(const QString &text)
{
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    const QJsonArray turns = o.value(QLatin1String("turns")).toArray();
    // Text that is not JSON parses to an empty object, so it has no turns and ends here too.
    if (turns.size() != ContractCount)
        return std::nullopt;
    std::vector<Dice> feed;
    const auto dice = [](const QJsonValue &v, Dice *d) {
        const QString t = v.toString();
        if (t.size() != 5)
            return false;
        for (int i = 0; i < 5; ++i) {
            (*d)[i] = t[i].unicode() - u'0';
            if ((*d)[i] < 1 || (*d)[i] > 6)
                return false;
        }
        return true;
    };
    size_t next = 0;
    int die = 0;
    // Captures `feed`, `next` and `die` by reference: dice pushed later are seen, and the position
    // carries over from throw to throw.
    Game game([&] {
        // Five values a throw, die i taking the i-th.
        const int v = next < feed.size() ? feed[next][die] : 1;
        if (++die == 5) {
            die = 0;
            ++next;
        }
        return v;
    });
    game.NewGame();
    for (const QJsonValue &value : turns) {
        const QJsonObject t = value.toObject();
        const QJsonArray throws = t.value(QLatin1String("throws")).toArray();
        const QJsonArray holds = t.value(QLatin1String("holds")).toArray();
        // Holds lie between throws: three throws need two holds, one throw none.
        if (throws.isEmpty() || throws.size() > 3 || holds.size() != throws.size() - 1)
            return std::nullopt;
        for (int k = 0; k < throws.size(); ++k) {
            Dice d{};
            if (!dice(throws[k], &d))
                return std::nullopt;
            // Must come before ThrowDice(), or the game would draw the fallback 1s.
            feed.push_back(d);
            if (k > 0) {
                const QString h = holds[k - 1].toString();
                if (h.size() != 5)
                    return std::nullopt;
                // Toggles just the dice that differ, since holds may carry over from the previous
                // throw.
                for (int i = 0; i < 5; ++i)
                    if (game.state().held[i] != (h[i] == QLatin1Char('1')))
                        game.ToggleHold(i + 1);
            }
            game.ThrowDice();
        }
        if (t.value(QLatin1String("stopped")).toBool())
            game.StopThrowing();
        game.ChooseContract(t.value(QLatin1String("contract")).toInt());
    }
    GameRecord record = game.record();
    if (!record.finished)
        return std::nullopt;
    bool seedRead = false;
    record.seed = o.value(QLatin1String("seed")).toString().toULongLong(&seedRead);
    // A missing or non-numeric kind becomes -1 and is refused before the cast to GameKind.
    const int kind = o.value(QLatin1String("kind")).toInt(-1);
    if (!seedRead || kind < 0 || kind > int(GameKind::Replayed))
        return std::nullopt;
    record.kind = GameKind(kind);
    record.seeded = o.value(QLatin1String("seeded")).toBool();
    record.advised = o.value(QLatin1String("advised")).toBool();
    // The same game only if every throw, hold and choice was taken as written.
    if (RecordText(record) != QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)))
        return std::nullopt;
    return record;
}

} // namespace zova::history
