#pragma once
// Dice that land as a test queued them, and on 1 once the queue runs out.

#include <deque>
#include <functional>

inline std::function<int()> QueuedRoll(std::deque<int> &queue)
{
    return [&queue] {
        if (queue.empty())
            return 1;
        const int v = queue.front();
        queue.pop_front();
        return v;
    };
}
