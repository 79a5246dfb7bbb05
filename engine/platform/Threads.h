#pragma once
// Where the process's own threads run.
#include <string_view>
#include <vector>

namespace engine::platform {

// Puts each thread of this process named `prefix` followed by a number k on one core: the k-th
// (counted round) of the cores the process may run on. Other threads keep the whole set. Returns
// how many threads were placed: 0 where the system cannot say (a browser, another system) or the
// process may use one core only.
//
// A software rasteriser's drawing threads each take a share of every scene; when the scheduler
// queues two of them on one core while another core idles, the frame takes twice as long. Held
// one to a core they cannot stack.
int spreadThreads(std::string_view prefix);

// The cores the thread with kernel id `thread` may run on (0: the calling thread), in order; empty
// where the system cannot say.
std::vector<int> coresOf(int thread);

}  // namespace engine::platform
