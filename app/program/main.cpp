#include <QApplication>

#include <memory>

#include "app/program/program_start.h"
#include "platform/gfx/gl_graphics_system.h"

// The program reads no arguments of its own; Qt takes those it knows.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    return run_program(std::make_unique<GlGraphicsSystem>());
}
