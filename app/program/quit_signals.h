#pragma once

#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

// While this lives, SIGINT and SIGTERM (Ctrl+C in the terminal, a plain kill, the session
// ending) hand `quit` to the Qt event loop rather than kill the program, so that it ends as
// closing the window ends it, with its settings and EEPROM saved. The handler only writes a byte
// into a pipe, which is all a signal handler may safely do; a notifier on the pipe's other end
// runs `quit` the next time the events are handled. The handlers it replaced come back when it
// goes. One at a time.
class QuitSignals {
public:
    explicit QuitSignals(std::function<void()> quit);
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    void on_signal();

    std::function<void()> quit;
    int read_end = -1;
    int write_end = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    struct sigaction previous_interrupt {};
    struct sigaction previous_terminate {};
};
