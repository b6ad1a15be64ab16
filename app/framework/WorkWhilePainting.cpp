#include "app/framework/WorkWhilePainting.h"

#include <windows.h>

#include <exception>
#include <system_error>
#include <thread>

#include "app/framework/BusyCursor.h"

bool runWhilePainting(const std::function<void()>& work) {
    BusyCursor busy;
    const HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool completed = false;
    const auto guarded = [&] {
        try {
            work();
            completed = true;
        } catch (...) {
        }
        if (done) SetEvent(done);
    };
    if (!done) {
        guarded();
        return completed;
    }
    std::thread worker;
    try {
        worker = std::thread(guarded);
    } catch (const std::system_error&) {
        CloseHandle(done);
        guarded();
        return completed;
    }
    // Only painting and sent messages: a posted click or key would run the page's code while its
    // work is half done.
    while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_PAINT | QS_SENDMESSAGE) ==
           WAIT_OBJECT_0 + 1) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT)) DispatchMessageW(&message);
    }
    worker.join();
    CloseHandle(done);
    return completed;
}
