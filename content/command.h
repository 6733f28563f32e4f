// What a menu item or a page button does, as data: the menu and the layout
// tables carry one command per row, and the window runs it.
#pragma once

namespace command {

enum class Action {
    None,
    ShowPage,       // brings a page into view, every page around it selected too
    OpenDocument,   // opens one of the SDK's documents in the word processor
    ShowScreenshot, // shows the screenshot chosen in a chooser in the viewer
    LaunchDemo,     // starts a demo program in its folder
    ShowAbout,      // shows the About dialog
    Exit,           // closes the tutorial
};

enum class Document { ProgrammingBook, ApiHeader, ApiUnit };

struct Command {
    Action action = Action::None;
    const char *page = "";                         // ShowPage: the page's name
    Document document = Document::ProgrammingBook; // OpenDocument
    const char *chooser = "";                      // ShowScreenshot: the chooser's name
    const char *folder = "";  // LaunchDemo: the demo's folder, below the working directory
    const char *program = ""; // LaunchDemo: the program's bare name
};

constexpr Command showPage(const char *page)
{
    return {.action = Action::ShowPage, .page = page};
}
constexpr Command openDocument(Document document)
{
    return {.action = Action::OpenDocument, .document = document};
}
constexpr Command showScreenshot(const char *chooser)
{
    return {.action = Action::ShowScreenshot, .chooser = chooser};
}
constexpr Command launchDemo(const char *folder, const char *program)
{
    return {.action = Action::LaunchDemo, .folder = folder, .program = program};
}
constexpr Command showAbout()
{
    return {.action = Action::ShowAbout};
}
constexpr Command exitProgram()
{
    return {.action = Action::Exit};
}

} // namespace command
