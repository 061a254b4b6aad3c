#pragma once

#include <QStringList>
#include <exception>
#include <memory>

class App;

// The program's launch, step by step in the order the program takes them. main takes every
// step; the end-to-end tests take those around the application object in the test program's
// own main (their floor's test set-up registers them there) and those after it in the test,
// and turn the loop themselves; the tool that makes the starter database and every bench take
// those around their application object through LaunchedProcess, and a bench that measures the
// program's windows the start-up without the services of the parts above the shell. A step
// added here reaches every entry point that takes its neighbours.
//   1. prepareProcess()     before the application object
//   2. the application object: main's GuiApplication, the test's, the tool's or the bench's own
//   3. prepareApplication() what every process of the program needs before it reads a file
//   4. reportCrashes()      the program a user runs only
//   5. Launch               the start-up (AppStartup::startup), then the services
//   6. run()                the launch and the loop; a test calls app().launch() instead
//   7. ~Launch              the application goes, then what lives for the process
class Launch final {
public:
    // Whether the parts above the shell hand the application their services and fill the hooks
    // of the floors below (CompositionRoot::installServices). Only a bench that measures some
    // floors alone leaves them out.
    enum class Services { Installed, Left };

    // Every step, as the program runs them; answers the exit code.
    static int main(int argc, char* argv[]);

    // Pins the local time zone, so that a local time never re-reads the zone file, and
    // registers the board's items as the records of their table before anything reads a row.
    static void prepareProcess();
    // The event bus, made first so that it outlives every static that leaves it at exit; the
    // program's name, Qt's and the framework's, which its folders, settings and windows go by;
    // and the file types that its data and settings files are opened as.
    static void prepareApplication();
    // Writes a crash into the program's log. Answers what kept it from being set up (without a
    // log folder there is nowhere to write), for the launch to log once its log is there;
    // null when it was set up.
    static std::exception_ptr reportCrashes();

    explicit Launch(Services services = Services::Installed);
    ~Launch();
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;

    App& app() const { return *myApp; }
    // The launch with the documents handed over at start (each raises OpenDocument and is
    // otherwise ignored) on the first turn of the loop, then the loop until the program quits.
    int run(const QStringList& documents) const;

private:
    std::unique_ptr<App> myApp;
};

// The process of an entry point of the program around its application object, kept for the
// process's life: the launch's steps before the object, the object of the entry point's kind
// (QtApplication, made from the command line), and the steps after it, in that order, so an
// entry point that makes one cannot leave a step out or take it too late.
template <typename QtApplication> class LaunchedProcess final {
public:
    LaunchedProcess(int& argc, char** argv) : myApplication(argc, argv) { Launch::prepareApplication(); }
    LaunchedProcess(const LaunchedProcess&) = delete;
    LaunchedProcess& operator=(const LaunchedProcess&) = delete;

private:
    struct Prepared {
        Prepared() { Launch::prepareProcess(); }
    };

    Prepared myPrepared;
    QtApplication myApplication;
};
