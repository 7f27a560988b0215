#pragma once

#include <QString>

#include <memory>

namespace velmora {

// What the factory of a platform service answers: the backend that serves on this
// desktop, or nullptr when none does, and why it was chosen or why none was, in words
// for the log and the preferences.
template <class Service> struct BackendChoice
{
    std::unique_ptr<Service> backend;
    QString reason;
};

} // namespace velmora
