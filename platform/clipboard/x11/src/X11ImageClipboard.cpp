// The X11 image selection owner: one thread holds the display connection and does every Xlib call, so Xlib
// needs no locking of its own. A put hands the bytes over and waits for the thread to take the selection; a
// pipe wakes the thread's poll for puts and the shutdown.
#include "clipboard_x11/X11ImageClipboard.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace Veltra {

namespace {

// Bytes sent in one property change; larger images go incrementally.
constexpr size_t kChunkBytes = 256 * 1024;

}  // namespace

// The state shared by the callers and the serving thread. The first group is read and written
// under mutex_, apart from the pipe's descriptors; the second belongs to the thread alone and
// needs no lock. It is created by the first put and freed only after the thread has been joined.
struct X11ImageClipboard::Server {
    // Requests waiting for the thread, and its answers.
    std::optional<std::string> pendingPng;
    bool pendingStop = false;
    bool putDone = false;
    bool putResult = false;
    bool owning = false;
    bool running = false;
    int wake[2] = {-1, -1};

    // Owned by the thread.
    Display* display = nullptr;
    Window window = 0;
    Atom clipboard = 0, targets = 0, png = 0, incr = 0, atomPair = 0;
    std::string data;
    // An incremental transfer in progress, by requestor window and property.
    struct Transfer {
        Window requestor;
        Atom property;
        size_t offset;
    };
    // Offsets here index into data, so the list is cleared whenever data is replaced or dropped.
    std::vector<Transfer> transfers;
};

X11ImageClipboard& X11ImageClipboard::instance() {
    static X11ImageClipboard clipboard;
    return clipboard;
}

X11ImageClipboard::X11ImageClipboard() = default;

// A std::thread that is still joinable when destroyed ends the process, so the join in shutdown
// has to come first.
X11ImageClipboard::~X11ImageClipboard() { shutdown(); }

// Starts the thread if needed, leaves the bytes in pendingPng, wakes the thread and blocks until
// answerPut or the end of serve sets putDone. After a shutdown, a further put builds a new server
// and thread.
bool X11ImageClipboard::putPng(std::string png) {
    std::unique_lock lock(mutex_);
    if (!server_) {
        server_ = std::make_unique<Server>();
        // Non-blocking, because serve drains the pipe until a read finds nothing; a blocking read
        // would hang there with the mutex held.
        if (pipe2(server_->wake, O_CLOEXEC | O_NONBLOCK) != 0) {
            server_.reset();
            return false;
        }
        server_->running = true;
        thread_ = std::thread([this] { serve(); });
    }
    // A thread that is stopping takes no more requests, so waiting for its answer would never end.
    if (!server_->running) return false;
    server_->pendingPng = std::move(png);
    server_->putDone = false;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(server_->wake[1], &byte, 1);
    // The wait releases the mutex, which serve needs to pick up the request and to answer it.
    answered_.wait(lock, [this] { return server_->putDone; });
    return server_->putResult;
}

bool X11ImageClipboard::ownsSelection() const {
    std::lock_guard lock(mutex_);
    return server_ && server_->owning;
}

// Does nothing without a server, so it may be called again or before any put.
void X11ImageClipboard::shutdown() {
    {
        std::lock_guard lock(mutex_);
        if (!server_) return;
        server_->pendingStop = true;
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = write(server_->wake[1], &byte, 1);
    }
    // Joined with the mutex released, since serve locks it on its way out. The pipe is closed only
    // afterwards, as the thread polls it until then.
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    close(server_->wake[0]);
    close(server_->wake[1]);
    server_.reset();
}

namespace {

// Tells the requestor that its conversion is finished. The property must already hold the data at
// this point; None as the property means the request was refused.
void sendNotify(Display* display, const XSelectionRequestEvent& request, Atom property) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = property;
    reply.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
}

}  // namespace

void X11ImageClipboard::serve() {
    // Read without the lock: server_ is set before the thread starts and reset after it is joined.
    Server& s = *server_;
    s.display = XOpenDisplay(nullptr);
    if (s.display != nullptr) {
        s.window = XCreateSimpleWindow(s.display, DefaultRootWindow(s.display), 0, 0, 1, 1, 0, 0, 0);
        s.clipboard = XInternAtom(s.display, "CLIPBOARD", False);
        s.targets = XInternAtom(s.display, "TARGETS", False);
        s.png = XInternAtom(s.display, "image/png", False);
        s.incr = XInternAtom(s.display, "INCR", False);
        XFlush(s.display);
    }

    const auto answerPut = [&](bool ok) {
        std::lock_guard lock(mutex_);
        s.putDone = true;
        s.putResult = ok;
        s.owning = ok;
        answered_.notify_all();
    };

    for (;;) {
        // Requests from other threads.
        std::optional<std::string> png;
        bool stop = false;
        {
            std::lock_guard lock(mutex_);
            char drained[64];
            // Several wake-ups may collapse into one pass. The byte values are not looked at;
            // pendingPng and pendingStop carry the requests.
            while (read(s.wake[0], drained, sizeof drained) > 0) {
            }
            png = std::move(s.pendingPng);
            // A moved-from optional still holds a value, so without the reset the next pass would
            // take it for another put.
            s.pendingPng.reset();
            stop = s.pendingStop;
            // Cleared under the same lock that reads the stop, so later puts fail at once; a put
            // picked up in this pass is still answered before the loop ends.
            if (stop) s.running = false;
        }
        if (png) {
            if (s.display == nullptr) {
                answerPut(false);
            } else {
                s.data = std::move(*png);
                s.transfers.clear();
                XSetSelectionOwner(s.display, s.clipboard, s.window, CurrentTime);
                // Setting the owner returns no verdict, so the server is asked who owns the
                // selection now.
                const bool owner = XGetSelectionOwner(s.display, s.clipboard) == s.window;
                answerPut(owner);
            }
        }
        if (stop) break;
        // Without a display the thread stays alive to answer each put with false, sleeping on the
        // pipe alone.
        if (s.display == nullptr) {
            pollfd wakeOnly{s.wake[0], POLLIN, 0};
            poll(&wakeOnly, 1, -1);
            continue;
        }

        // Emptied before poll, because Xlib may already have read events into its own queue, where
        // the connection's descriptor no longer shows them.
        while (XPending(s.display) > 0) {
            XEvent event;
            XNextEvent(s.display, &event);
            if (event.type == SelectionClear && event.xselectionclear.selection == s.clipboard) {
                s.data.clear();
                s.transfers.clear();
                std::lock_guard lock(mutex_);
                s.owning = false;
            } else if (event.type == SelectionRequest) {
                const XSelectionRequestEvent& request = event.xselectionrequest;
                // Old clients name no property: the target's name stands for it.
                const Atom property = request.property != None ? request.property : request.target;
                Atom answered = None;
                // Anything else leaves answered at None, so other targets and requests without
                // data are refused but still get a reply.
                if (request.selection == s.clipboard && request.owner == s.window && !s.data.empty()) {
                    if (request.target == s.targets) {
                        const Atom offered[] = {s.targets, s.png};
                        XChangeProperty(s.display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(offered), 2);
                        answered = property;
                    } else if (request.target == s.png) {
                        if (s.data.size() <= kChunkBytes) {
                            XChangeProperty(s.display, request.requestor, property, s.png, 8, PropModeReplace,
                                            reinterpret_cast<const unsigned char*>(s.data.data()),
                                            int(s.data.size()));
                        } else {
                            // Incremental: the size first, then a chunk each time the requestor deletes the
                            // property, ending with an empty one.
                            XSelectInput(s.display, request.requestor, PropertyChangeMask);
                            // Xlib takes format 32 items as an array of long, even where long has
                            // 64 bits.
                            const long size = long(s.data.size());
                            XChangeProperty(s.display, request.requestor, property, s.incr, 32, PropModeReplace,
                                            reinterpret_cast<const unsigned char*>(&size), 1);
                            // Offset 0, because no image bytes have gone out yet: the first chunk
                            // follows when the requestor deletes the size property.
                            s.transfers.push_back({request.requestor, property, 0});
                        }
                        answered = property;
                    }
                }
                sendNotify(s.display, request, answered);
            } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
                for (auto it = s.transfers.begin(); it != s.transfers.end(); ++it) {
                    if (it->requestor != event.xproperty.window || it->property != event.xproperty.atom) continue;
                    // The inner min keeps the subtraction from wrapping below zero. An image of
                    // 600,000 bytes goes out as 262,144, 262,144, 75,712 and then 0 bytes, the
                    // last marking the end.
                    const size_t count = std::min(kChunkBytes, s.data.size() - std::min(it->offset, s.data.size()));
                    XChangeProperty(s.display, it->requestor, it->property, s.png, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(s.data.data() + it->offset), int(count));
                    it->offset += count;
                    if (count == 0) {
                        XSelectInput(s.display, it->requestor, NoEventMask);
                        // Erasing invalidates the iterator; the break below leaves the loop before
                        // it is used again.
                        s.transfers.erase(it);
                    }
                    break;
                }
            }
        }
        XFlush(s.display);

        pollfd descriptors[2] = {{ConnectionNumber(s.display), POLLIN, 0}, {s.wake[0], POLLIN, 0}};
        poll(descriptors, 2, -1);
    }

    if (s.display != nullptr) {
        // Given up only while still ours, otherwise another program's selection would be cleared.
        if (XGetSelectionOwner(s.display, s.clipboard) == s.window)
            XSetSelectionOwner(s.display, s.clipboard, None, CurrentTime);
        XDestroyWindow(s.display, s.window);
        XCloseDisplay(s.display);
        s.display = nullptr;
    }
    std::lock_guard lock(mutex_);
    s.owning = false;
    s.running = false;
    // Releases a caller still waiting in putPng with false.
    if (!s.putDone) {
        s.putDone = true;
        s.putResult = false;
        answered_.notify_all();
    }
}

}  // namespace Veltra
