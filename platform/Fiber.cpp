#include "platform/Fiber.h"

#include "platform/RuntimeException.h"

#include <cxxabi.h>
#include <new>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define HM_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HM_FIBER_ASAN 1
#endif
#endif

#ifdef HM_FIBER_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace platform {

namespace {

thread_local Fiber* t_current = nullptr;

// The C++ run time keeps the exceptions being handled (the ones `throw;` and
// std::current_exception see) and the count of those in flight once per OS thread. A fiber
// that switches away inside a catch block would otherwise hand its exception to the other
// side, or take the other side's, so each side keeps its own copy across every switch.
// This is the layout of the run time's per-thread record (libstdc++ and libc++ agree).
#if defined(__ARM_EABI_UNWINDER__)
#error "The per-thread exception record has a further field with this unwinder; keep it per fiber too."
#endif
struct ExceptionState {
    void* caughtExceptions = nullptr;
    unsigned int uncaughtExceptions = 0;
};

ExceptionState& runtimeExceptionState()
{
    return *reinterpret_cast<ExceptionState*>(abi::__cxa_get_globals());
}

// AddressSanitizer tracks one stack per thread; every switch tells it which stack comes
// next, or it reports the other stack's frames as overflows. Without it these do nothing.
void startSwitch(void** fakeStackSave, const void* bottom, std::size_t size)
{
#ifdef HM_FIBER_ASAN
    __sanitizer_start_switch_fiber(fakeStackSave, bottom, size);
#else
    (void)fakeStackSave;
    (void)bottom;
    (void)size;
#endif
}

void finishSwitch(void* fakeStackSave, const void** bottomOld, std::size_t* sizeOld)
{
#ifdef HM_FIBER_ASAN
    __sanitizer_finish_switch_fiber(fakeStackSave, bottomOld, sizeOld);
#else
    (void)fakeStackSave;
    (void)bottomOld;
    (void)sizeOld;
#endif
}

// The fiber's stack, with one inaccessible page below it so that an overflow faults
// instead of writing over the heap.
class Stack final {
public:
    explicit Stack(std::size_t size)
    {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        m_size = (size + page - 1) / page * page;
        m_mappedSize = m_size + page;
        void* mapped = mmap(nullptr, m_mappedSize, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (mapped == MAP_FAILED)
            throw OutOfMemoryException(QStringLiteral("no memory for a fiber stack"));
        m_mapped = static_cast<char*>(mapped);
        mprotect(m_mapped, page, PROT_NONE);
        m_bottom = m_mapped + page;
    }
    ~Stack()
    {
#ifdef HM_FIBER_ASAN
        // Frames that never returned (the entry frame of every fiber) leave their guard
        // marks behind; clear them so that whatever reuses these pages starts clean.
        __asan_unpoison_memory_region(m_bottom, m_size);
#endif
        munmap(m_mapped, m_mappedSize);
    }
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;

    char* bottom() const
    {
        return m_bottom;
    }
    std::size_t size() const
    {
        return m_size;
    }

private:
    char* m_mapped = nullptr;
    char* m_bottom = nullptr;
    std::size_t m_size = 0;
    std::size_t m_mappedSize = 0;
};

} // namespace

struct Fiber::Context {
    explicit Context(std::size_t stackSize) : stack(stackSize) {}

    Stack stack;
    ucontext_t own{};
    ucontext_t resumer{};
    // The fiber's exceptions while it is switched out.
    ExceptionState exceptions;
    // The resumer's stack as the sanitizer reported it when control last came in.
    const void* resumerBottom = nullptr;
    std::size_t resumerSize = 0;
};

Fiber::Fiber(std::function<void()> body, std::size_t stackSize)
    : m_body(std::move(body)), m_context(std::make_unique<Context>(stackSize))
{
    if (getcontext(&m_context->own) != 0)
        throw RuntimeException(QStringLiteral("cannot prepare a fiber"));
    m_context->own.uc_stack.ss_sp = m_context->stack.bottom();
    m_context->own.uc_stack.ss_size = m_context->stack.size();
    m_context->own.uc_link = nullptr;
    makecontext(&m_context->own, &Fiber::entry, 0);
}

Fiber::~Fiber() = default;

Fiber* Fiber::current()
{
    return t_current;
}

std::exception_ptr Fiber::takeError()
{
    std::exception_ptr error;
    std::swap(error, m_error);
    return error;
}

void Fiber::resume()
{
    if (m_finished)
        throw RuntimeException(QStringLiteral("a finished fiber cannot be resumed"));
    if (m_running)
        throw RuntimeException(QStringLiteral("a running fiber cannot be resumed again"));
    m_resumer = t_current;
    t_current = this;
    m_running = true;
    m_started = true;
    ExceptionState& exceptions = runtimeExceptionState();
    const ExceptionState resumerExceptions = exceptions;
    exceptions = m_context->exceptions;
    void* fakeStack = nullptr;
    startSwitch(&fakeStack, m_context->stack.bottom(), m_context->stack.size());
    swapcontext(&m_context->resumer, &m_context->own);
    finishSwitch(fakeStack, nullptr, nullptr);
    m_context->exceptions = exceptions;
    exceptions = resumerExceptions;
    t_current = m_resumer;
    m_resumer = nullptr;
    m_running = false;
}

void Fiber::yield()
{
    if (Fiber* self = t_current)
        self->switchToResumer(false);
}

void Fiber::switchToResumer(bool finishing)
{
    Context& context = *m_context;
    if (finishing) {
        // Null tells the sanitizer that this stack's fake frames may go: it never runs again.
        startSwitch(nullptr, context.resumerBottom, context.resumerSize);
        swapcontext(&context.own, &context.resumer);
        return;
    }
    void* fakeStack = nullptr;
    startSwitch(&fakeStack, context.resumerBottom, context.resumerSize);
    swapcontext(&context.own, &context.resumer);
    finishSwitch(fakeStack, &context.resumerBottom, &context.resumerSize);
}

void Fiber::entry()
{
    Fiber* self = t_current;
    finishSwitch(nullptr, &self->m_context->resumerBottom, &self->m_context->resumerSize);
    try {
        self->m_body();
    } catch (...) {
        // Unwinding must stop on this stack; the resumer takes the error and deals with it.
        self->m_error = std::current_exception();
    }
    self->m_finished = true;
    self->switchToResumer(true);
    // A finished fiber is never resumed, so control cannot come back here.
    std::terminate();
}

} // namespace platform
