// RunTasks on std::thread: a refused thread (std::system_error) or no memory for one
// (std::bad_alloc) ends the starting, and the threads started are joined however it returns.
#include "platform/threads.h"

#include <exception>
#include <thread>
#include <vector>

namespace dozevuv {

std::size_t RunTasks(std::size_t count, TaskRef task, TaskRef onCaller) {
    std::vector<std::thread> threads;
    const struct Joiner {
        std::vector<std::thread>& threads;
        ~Joiner() {
            for (std::thread& thread : threads) thread.join();
        }
    } joiner{threads};
    try {
        threads.reserve(count);
        for (std::size_t k = 0; k < count; ++k) threads.emplace_back([task, k] { task(k); });
    } catch (const std::exception&) {
        // The tasks from the one refused on stay without a thread.
    }
    onCaller(threads.size());
    return threads.size();
}

unsigned ProcessorCount() { return std::thread::hardware_concurrency(); }

}  // namespace dozevuv
