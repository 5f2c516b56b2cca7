#include "app/program/quit_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace {

// Where the handler writes; set before the handlers are installed and cleared after they are gone.
volatile std::sig_atomic_t signal_pipe = -1;

extern "C" void on_quit_signal(int) {
    const int saved_errno = errno;
    const char byte = 1;
    // Non-blocking: a full pipe already holds a request.
    const ssize_t written = write(signal_pipe, &byte, 1);
    static_cast<void>(written);
    errno = saved_errno;
}

void install(int signal_number, struct sigaction& previous) {
    struct sigaction action {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    // The event loop's own system calls go on as if nothing had happened.
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, &previous);
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> on_quit) : quit(std::move(on_quit)) {
    int ends[2];
    // Without a pipe the signals keep their default: they end the program at once.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    read_end = ends[0];
    write_end = ends[1];
    notifier = std::make_unique<QSocketNotifier>(read_end, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { on_signal(); });
    signal_pipe = write_end;
    install(SIGINT, previous_interrupt);
    install(SIGTERM, previous_terminate);
}

QuitSignals::~QuitSignals() {
    if (write_end < 0) return;
    sigaction(SIGINT, &previous_interrupt, nullptr);
    sigaction(SIGTERM, &previous_terminate, nullptr);
    signal_pipe = -1;
    notifier.reset();
    close(read_end);
    close(write_end);
}

void QuitSignals::on_signal() {
    char bytes[64];
    // Every signal so far is one request.
    while (read(read_end, bytes, sizeof bytes) > 0) {
    }
    quit();
}
