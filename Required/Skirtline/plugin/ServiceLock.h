// The lock every entry into the kernel takes: offset and combination runs
// are serialised across the process, so the host may call the services from
// any thread.
#pragma once

#include <mutex>

namespace skirtline::plugin {

std::mutex& ServiceLock();

} // namespace skirtline::plugin
