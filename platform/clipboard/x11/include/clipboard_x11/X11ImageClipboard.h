// The render's picture on the X11 clipboard. The toolkit's clipboard holds text only, so an image is offered
// by a selection owner of our own: a thread with its own display connection and an unmapped window owns the
// CLIPBOARD selection and answers "TARGETS" and "image/png" with the PNG bytes (large images incrementally,
// by the window system's INCR protocol) until another program or the toolkit's text copy takes the selection.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Veltra {

class X11ImageClipboard {
public:
    // The process's one image owner; its thread starts with the first put.
    static X11ImageClipboard& instance();

    X11ImageClipboard();
    ~X11ImageClipboard();
    X11ImageClipboard(const X11ImageClipboard&) = delete;
    X11ImageClipboard& operator=(const X11ImageClipboard&) = delete;

    // Offers the PNG bytes as the clipboard's content; false when there is no display or the window
    // system did not give the selection. Any thread.
    bool putPng(std::string png);
    // Whether the selection is still ours (false once another owner took it).
    bool ownsSelection() const;
    // Ends the thread and gives the selection up.
    void shutdown();

private:
    struct Server;
    void serve();

    mutable std::mutex mutex_;
    std::condition_variable answered_;
    std::unique_ptr<Server> server_;
    std::thread thread_;
};

}  // namespace Veltra
