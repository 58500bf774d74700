// A piece of work that can be asked to stop: the Cancel button of a progress item and the application's quit
// reach the running task through this interface.
#pragma once

class CancelableTask {
public:
    // Asks the task to stop soon; returns at once.
    virtual void cancel() = 0;
    // Asks the task to stop and waits up to timeoutMs for it to end; true only when it ended. Never kills it.
    virtual bool stop(int timeoutMs) = 0;
    virtual ~CancelableTask() = default;
};
