/*
 * Hands every caller one shared, non-recursive mutex.
 */
#include "Required/Skirtline/plugin/ServiceLock.h"

namespace skirtline::plugin {

std::mutex& ServiceLock()
{
    // Constructed once, even if first calls race.
    static std::mutex lock;
    return lock;
}

} // namespace skirtline::plugin
