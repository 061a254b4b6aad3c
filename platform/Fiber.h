#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

namespace platform {

// A body of code with a stack of its own that runs on the calling OS thread and gives
// control back only where it yields. The program's cooperative threads are fibers on the
// main thread, so nothing they share needs a lock.
//
// Nothing raised inside a fiber crosses to the side that resumed it: the body's escaping
// exception is caught on the fiber's stack and kept for the resumer to take.
class Fiber final {
public:
    static constexpr std::size_t kDefaultStackSize = std::size_t(1) << 20;

    explicit Fiber(std::function<void()> body, std::size_t stackSize = kDefaultStackSize);
    // A fiber must have finished (or never started) when it is destroyed: what still lives
    // on its stack is not unwound here. CooperativeThread ends its fiber before that.
    ~Fiber();
    Fiber(const Fiber&) = delete;
    Fiber& operator=(const Fiber&) = delete;

    // Runs the body until it yields or ends. A finished fiber, or one that is running
    // already (this call comes from inside it, or from a fiber it resumed), raises
    // RuntimeException.
    void resume();
    // From inside a fiber, switches back to the code that resumed it; returns when the
    // fiber is resumed again. Outside every fiber it returns at once.
    static void yield();
    // The fiber whose body is executing right now; null on the thread's own stack.
    static Fiber* current();

    bool started() const { return m_started; }
    bool finished() const { return m_finished; }
    // True from resume() until control comes back to the resumer.
    bool running() const { return m_running; }
    // What the body raised, carried out of the fiber; null when it ended normally or has not
    // ended. Taking it leaves null behind.
    std::exception_ptr takeError();

private:
    struct Context;
    static void entry();
    void switchToResumer(bool finishing);

    std::function<void()> m_body;
    std::unique_ptr<Context> m_context;
    std::exception_ptr m_error;
    Fiber* m_resumer = nullptr;
    bool m_started = false;
    bool m_finished = false;
    bool m_running = false;
};

} // namespace platform
