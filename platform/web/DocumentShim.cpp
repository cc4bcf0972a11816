#include "platform/web/DocumentShim.h"

namespace web {

// The raw-string delimiter JS lets the script keep its quotes, backslashes and parentheses without
// escapes. The hash getter returns an empty string both when there is no '#' and when '#' is the
// last character.
std::string_view documentShimSource() {
    // The native hooks: navigate(address) for the main frame, navigateFrame(address) for a frame,
    // setURL(address) after a change of the fragment, setTimer(id, milliseconds), clearTimer(id).
    static constexpr std::string_view source = R"JS((function (native, pageHref, pageTitle) {
    'use strict';
    var global = globalThis;
    var href = String(pageHref);
    var timers = {};
    var nextTimerId = 1;

    function Element(tagName) {
        this.tagName = String(tagName).toUpperCase();
        this.style = {};
        this.childNodes = [];
        this.parentNode = null;
    }
    var documentElement = new Element('html');
    var body = new Element('body');

    function isAttached(node) {
        for (; node; node = node.parentNode) {
            if (node === documentElement) return true;
        }
        return false;
    }
    function loadFrames(node) {
        if (node.tagName === 'IFRAME' && node.src) native.navigateFrame(node.src);
        node.childNodes.forEach(loadFrames);
    }
    Element.prototype.appendChild = function (child) {
        if (child.parentNode) child.parentNode.removeChild(child);
        child.parentNode = this;
        this.childNodes.push(child);
        if (isAttached(child)) loadFrames(child);
        return child;
    };
    Element.prototype.removeChild = function (child) {
        var index = this.childNodes.indexOf(child);
        if (index >= 0) {
            this.childNodes.splice(index, 1);
            child.parentNode = null;
        }
        return child;
    };

    function FrameElement() {
        Element.call(this, 'iframe');
        this.frameSource = '';
    }
    FrameElement.prototype = Object.create(Element.prototype);
    Object.defineProperty(FrameElement.prototype, 'src', {
        get: function () { return this.frameSource; },
        set: function (value) {
            this.frameSource = String(value);
            if (isAttached(this)) native.navigateFrame(this.frameSource);
        }
    });
    documentElement.appendChild(body);

    global.window = global;
    global.document = {
        title: String(pageTitle),
        documentElement: documentElement,
        body: body,
        createElement: function (tagName) {
            return String(tagName).toLowerCase() === 'iframe' ? new FrameElement() : new Element(tagName);
        }
    };

    var location = {};
    Object.defineProperty(location, 'href', {
        enumerable: true,
        get: function () { return href; },
        set: function (value) { native.navigate(String(value)); }
    });
    Object.defineProperty(location, 'hash', {
        enumerable: true,
        get: function () {
            var at = href.indexOf('#');
            return at < 0 || at === href.length - 1 ? '' : href.slice(at);
        },
        set: function (value) {
            var fragment = String(value);
            if (fragment.charAt(0) !== '#') fragment = '#' + fragment;
            var at = href.indexOf('#');
            href = (at < 0 ? href : href.slice(0, at)) + fragment;
            native.setURL(href);
        }
    });
    location.toString = function () { return href; };
    global.location = location;

    global.setTimeout = function (callback, milliseconds) {
        var args = Array.prototype.slice.call(arguments, 2);
        var id = nextTimerId++;
        timers[id] = function () { callback.apply(global, args); };
        native.setTimer(id, Number(milliseconds) || 0);
        return id;
    };
    global.clearTimeout = function (id) {
        if (timers[id]) {
            delete timers[id];
            native.clearTimer(id);
        }
    };

    return function fireTimer(id) {
        var timer = timers[id];
        if (!timer) return;
        delete timers[id];
        timer();
    };
}))JS";
    // The view refers to static storage, so it stays valid for the whole program. The returned
    // fireTimer runs a timer at most once and ignores ids that are unknown or cleared.
    return source;
}

}  // namespace web
