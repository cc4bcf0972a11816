#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace web {

// One page of the headless engine: a JavaScriptCore context with the document shim installed,
// in which the page's scripts and evaluated scripts run. Every page's context lives in one
// virtual machine shared by all pages, so a page costs a global object, not a heap; the
// context is released with the document. Its objects are given back when JavaScriptCore next
// collects; it times collections on a GLib context of its own run loop that no public call
// reaches, so until a collection that allocation triggers, a closed page's objects stay. Its timers run on the UI
// run loop and end with the document. UI thread only.
class ScriptDocument {
public:
    // What the page's scripts ask of the engine that shows the page. The calls arrive while a
    // script runs: the host acts on them later and must not destroy the document from them.
    class Host {
    public:
        virtual void pageNavigate(const std::string& href) = 0;        // location.href = href
        virtual void pageNavigateFrame(const std::string& href) = 0;   // a frame's source became href
        virtual void pageChangedURL(const std::string& url) = 0;       // location.hash changed the address

    protected:
        ~Host() = default;
    };

    ScriptDocument(Host& host, const std::string& url, const std::string& title);
    ~ScriptDocument();
    ScriptDocument(const ScriptDocument&) = delete;
    ScriptDocument& operator=(const ScriptDocument&) = delete;

    // Runs a script; its completion value as text, or nothing when it threw or gave undefined.
    // `sourceURL` names the script in error reports.
    std::optional<std::string> evaluate(std::string_view script, const std::string& sourceURL = {});
    std::string title();

    // How many pages' script contexts exist, released or not by their documents: a context
    // outlives its document only while something still holds one of its values.
    static std::size_t liveContexts();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;   // shared so that queued timers can find out that it is gone
};

}  // namespace web
