// Threads of the library: every thread a read starts begins and ends in RunTasks, which joins
// them all before it returns, so no read leaves a thread behind. std::thread serves every
// platform (POSIX threads, and the mingw-w64 runtime's on Windows).
#ifndef DOZEVUV_PLATFORM_THREADS_H
#define DOZEVUV_PLATFORM_THREADS_H

#include <cstddef>
#include <memory>
#include <type_traits>

namespace dozevuv {

// A callable of the caller's, called with an index, by reference: it allocates nothing, and the
// callable must outlive the call it is passed to.
class TaskRef {
public:
    // Implicit, so that a lambda is passed as it is.
    template <typename Callable, typename = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<Callable>, TaskRef>>>
    TaskRef(Callable&& callable) noexcept
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          call_([](void* object, std::size_t index) {
              (*static_cast<std::remove_reference_t<Callable>*>(object))(index);
          }) {}
    void operator()(std::size_t index) const { call_(object_, index); }

private:
    void* object_;
    void (*call_)(void*, std::size_t);
};

// Runs task(0) .. task(count - 1) on threads of their own and meanwhile onCaller(started) on the
// calling thread, started being how many of the tasks got a thread: when the system refuses one
// (no thread or no memory for it), that task and those after it never run. Returns started
// once every thread has ended, also when onCaller throws, whose exception then goes on. task
// must not throw; onCaller must let every task that runs come to its end.
std::size_t RunTasks(std::size_t count, TaskRef task, TaskRef onCaller);

// The processors the system reports; 0 when it cannot tell.
unsigned ProcessorCount();

}  // namespace dozevuv

#endif
