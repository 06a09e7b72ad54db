// The names by which the service program, its installer and the server
// find each other: the service control manager knows the service by
// kServiceName, the installer registers kServiceProgram from the server's
// folder, and the service program starts kServerProgram beside itself and
// finds its main window by class.
#pragma once

namespace corvane {

constexpr const char* kServiceName = "CorvdService";
constexpr const char* kServiceDisplayName = "Corvane";
constexpr const char* kServiceProgram = "CorvdService.exe";
constexpr const char* kServerProgram = "Corvd.exe";
constexpr const char* kServerServiceOption = "-service";
// The class Corvd registers its main window under.
constexpr const char* kServerWindowClass = "CorvaneD9909";

}  // namespace corvane
