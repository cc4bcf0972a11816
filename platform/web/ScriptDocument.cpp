/*
 * Backs ScriptDocument with a JavaScriptCore context in one process-wide virtual machine. install
 * creates the context and builds an object holding five native hooks bound to the Impl. It then
 * evaluates the document shim and calls the function that evaluation yields with the hooks, the
 * address and the title, keeping the returned value as the function that fires timers. The
 * navigation and address hooks go straight to the Host. The timer hooks schedule run-loop tasks
 * keyed by the shim's ids; each task holds only a weak reference to the Impl, so one that runs
 * after the document is gone does nothing.
 */
#include "platform/web/ScriptDocument.h"

#include <jsc/jsc.h>

#include <map>

#include "platform/base/RunLoop.h"
#include "platform/base/SharedInstance.h"
#include "platform/web/DocumentShim.h"

namespace web {

namespace {

std::string toText(JSCValue* value) {
    // jsc_value_to_string returns an allocated string that the caller frees with g_free; a null
    // result becomes empty text.
    char* text = jsc_value_to_string(value);
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

// The i-th argument of a native hook as text; empty when missing.
std::string argumentText(GPtrArray* args, guint index) {
    if (!args || index >= args->len) return {};
    return toText(static_cast<JSCValue*>(g_ptr_array_index(args, index)));
}

double argumentNumber(GPtrArray* args, guint index) {
    // A missing argument reads as 0, so a setTimer call without a delay fires as soon as the run
    // loop allows.
    if (!args || index >= args->len) return 0;
    return jsc_value_to_double(static_cast<JSCValue*>(g_ptr_array_index(args, index)));
}

// The virtual machine (context group) of every page, made on first use. Each context holds it
// too, so a reset of the process state (between tests) frees it once its last page is gone.
JSCVirtualMachine* sharedVirtualMachine() {
    static base::SharedInstance<JSCVirtualMachine> machine(
        [] { return std::shared_ptr<JSCVirtualMachine>(jsc_virtual_machine_new(), g_object_unref); });
    return machine.get().get();
}

// Counts contexts made by install whose objects have not yet gone. The weak reference set in
// install decrements it when GObject lets the context go, which can be after the document has
// dropped it.
std::size_t liveContextCount = 0;

void contextFinalized(gpointer, GObject*) { --liveContextCount; }

}  // namespace

struct ScriptDocument::Impl : std::enable_shared_from_this<Impl> {
    explicit Impl(Host& host) : host(host) {}

    ~Impl() {
        // Pending timer tasks are cancelled first. The timer function is released before the
        // context it was made in.
        for (const auto& [id, task] : timers) base::RunLoop::main().cancel(task);
        if (fireTimer) g_object_unref(fireTimer);
        if (context) g_object_unref(context);
    }

    void install(const std::string& url, const std::string& title);
    void addHook(JSCValue* hooks, const char* name, void (*callback)(GPtrArray*, Impl*));
    void setTimer(int id, double milliseconds);
    void fire(int id);
    // Drops an uncaught exception of the last script; true when there was one.
    bool clearException();

    static void navigate(GPtrArray* args, Impl* self) { self->host.pageNavigate(argumentText(args, 0)); }
    static void navigateFrame(GPtrArray* args, Impl* self) { self->host.pageNavigateFrame(argumentText(args, 0)); }
    static void setURL(GPtrArray* args, Impl* self) { self->host.pageChangedURL(argumentText(args, 0)); }
    static void setTimerHook(GPtrArray* args, Impl* self) {
        self->setTimer(static_cast<int>(argumentNumber(args, 0)), argumentNumber(args, 1));
    }
    static void clearTimerHook(GPtrArray* args, Impl* self) {
        // An unknown id is ignored: clearing a timer that has already fired does nothing, since
        // fire erased its entry.
        const auto found = self->timers.find(static_cast<int>(argumentNumber(args, 0)));
        if (found == self->timers.end()) return;
        base::RunLoop::main().cancel(found->second);
        self->timers.erase(found);
    }

    Host& host;
    JSCContext* context = nullptr;
    JSCValue* fireTimer = nullptr;
    std::map<int, base::RunLoop::TaskId> timers;
};

void ScriptDocument::Impl::addHook(JSCValue* hooks, const char* name, void (*callback)(GPtrArray*, Impl*)) {
    // The hook is a variadic native function whose C callback gets the argument array and this
    // Impl as user data, and it returns nothing to the script. The object property keeps the
    // function, so the local reference is dropped.
    JSCValue* function = jsc_value_new_function_variadic(context, name, reinterpret_cast<GCallback>(callback), this,
                                                         nullptr, G_TYPE_NONE);
    jsc_value_object_set_property(hooks, name, function);
    g_object_unref(function);
}

void ScriptDocument::Impl::install(const std::string& url, const std::string& title) {
    context = jsc_context_new_with_virtual_machine(sharedVirtualMachine());
    ++liveContextCount;
    g_object_weak_ref(G_OBJECT(context), &contextFinalized, nullptr);
    JSCValue* hooks = jsc_value_new_object(context, nullptr, nullptr);
    addHook(hooks, "navigate", &Impl::navigate);
    addHook(hooks, "navigateFrame", &Impl::navigateFrame);
    addHook(hooks, "setURL", &Impl::setURL);
    addHook(hooks, "setTimer", &Impl::setTimerHook);
    addHook(hooks, "clearTimer", &Impl::clearTimerHook);

    const std::string_view shim = documentShimSource();
    JSCValue* installer = jsc_context_evaluate_with_source_uri(context, shim.data(), static_cast<gssize>(shim.size()),
                                                               "kamuro:document-shim", 1);
    // The function the shim evaluates to is called with the hooks, the address and the title. Its
    // result becomes fireTimer, which fire checks is a function before calling it.
    fireTimer = jsc_value_function_call(installer, JSC_TYPE_VALUE, hooks, G_TYPE_STRING, url.c_str(), G_TYPE_STRING,
                                        title.c_str(), G_TYPE_NONE);
    g_object_unref(installer);
    g_object_unref(hooks);
    // Clearing an exception the shim left keeps the first page script from reading as having
    // thrown in evaluate.
    clearException();
}

void ScriptDocument::Impl::setTimer(int id, double milliseconds) {
    // Zero or negative delays become 0; 250 ms becomes 0.25 s for dispatchAfter.
    const double delay = milliseconds > 0 ? milliseconds / 1000.0 : 0;
    timers[id] = base::dispatchAfter(delay, [weak = weak_from_this(), id] {
        if (auto self = weak.lock()) self->fire(id);
    });
}

void ScriptDocument::Impl::fire(int id) {
    // The entry is erased before the call so that the shim's callback can set the same id again
    // without that new timer being erased.
    timers.erase(id);
    if (!fireTimer || !jsc_value_is_function(fireTimer)) return;
    JSCValue* result = jsc_value_function_call(fireTimer, G_TYPE_INT, id, G_TYPE_NONE);
    if (result) g_object_unref(result);
    clearException();
}

bool ScriptDocument::Impl::clearException() {
    if (!jsc_context_get_exception(context)) return false;
    jsc_context_clear_exception(context);
    return true;
}

ScriptDocument::ScriptDocument(Host& host, const std::string& url, const std::string& title)
    : impl_(std::make_shared<Impl>(host)) {
    impl_->install(url, title);
}

ScriptDocument::~ScriptDocument() = default;

std::optional<std::string> ScriptDocument::evaluate(std::string_view script, const std::string& sourceURL) {
    JSCValue* value = jsc_context_evaluate_with_source_uri(impl_->context, script.data(),
                                                           static_cast<gssize>(script.size()),
                                                           sourceURL.empty() ? nullptr : sourceURL.c_str(), 1);
    // Every exception is cleared here, so the next evaluation starts clean. A script that threw
    // and one that gave undefined both yield nothing, while null yields its string form.
    const bool threw = impl_->clearException();
    std::optional<std::string> result;
    if (!threw && value && !jsc_value_is_undefined(value)) result = toText(value);
    if (value) g_object_unref(value);
    return result;
}

std::size_t ScriptDocument::liveContexts() { return liveContextCount; }

std::string ScriptDocument::title() {
    // String() turns any title value into text; an evaluation that throws gives the empty title.
    return evaluate("String(document.title)").value_or("");
}

}  // namespace web
