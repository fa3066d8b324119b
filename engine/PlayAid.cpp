#include "engine/PlayAid.h"

#include <algorithm>
#include <utility>

namespace zova {

std::vector<int> BestOpenContracts(GameState &state)
{
    // id 14 names no contract and previews 0; scoring it last leaves preview at 0.
    std::vector<std::pair<int, int>> entries; // (id, points)
    for (int id = 1; id <= ContractCount + 1; ++id) {
        ScoreContract(state, id, ScoreMode::Preview);
        entries.emplace_back(id, state.preview);
    }

    int best = 0;
    for (const auto &[id, points] : entries)
        if (state.isOpen(id))
            best = std::max(best, points);

    std::vector<int> result;
    if (best == 0)
        return result;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (state.isOpen(it->first) && it->second == best)
            result.push_back(it->first);
    return result;
}

} // namespace zova
