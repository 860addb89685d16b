/*
 * Registers a factory under each form's name; each call builds a new module object around the form
 * it is given.
 */
#include "mainwindow/RegisterModules.h"

#include "mainwindow/CorvApp.h"

#include "help/TipBook.h"

#include <memory>

namespace corvane {

void registerModules()
{
    host::registerModule("CORV&APP",
                         [](host::Form self) { return std::make_unique<CorvApp>(self); });
    host::registerModule("TIP$BOOK",
                         [](host::Form self) { return std::make_unique<TipBook>(self); });
}

} // namespace corvane
