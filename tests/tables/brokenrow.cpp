// A tutorial window handed one broken table row, named by the argument: the
// program must stop saying which row points nowhere, in every build.
#include "content/layout.h"
#include "ui/controls/build.h"
#include "ui/controls/style.h"
#include "ui/main/Unit3.h"

#include <QApplication>
#include <QByteArray>

#include <cstdio>

// The end is reached only if nothing stopped the program on the way. It then prints its message
// and returns 0, while an argument that names no known fault returns 2, so neither status stands
// for a row that was caught.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QByteArray fault = argc > 1 ? argv[1] : "";
    QWidget client;
    using layout::Kind;
    if (fault == "missing container") {
        // The button asks for a page that no row in the table makes.
        const layout::Row rows[] = {
            {.page = "TabSheet99", .name = "Button99", .kind = Kind::Button}};
        build::controls(&client, rows);
    } else if (fault == "page outside a notebook") {
        // With no page named, the tab sheet falls to the client, which is a plain widget and not a
        // notebook.
        const layout::Row rows[] = {{.name = "TabSheet99", .kind = Kind::TabSheet}};
        build::controls(&client, rows);
    } else if (fault == "missing text") {
        const layout::Row rows[] = {{.name = "RichEdit99", .kind = Kind::TextBox}};
        build::controls(&client, rows);
    } else if (fault == "name taken twice") {
        // Both rows are alike, so the shared name is what sets the second apart from a sound row.
        const layout::Row rows[] = {{.name = "Image99", .kind = Kind::Picture},
                                    {.name = "Image99", .kind = Kind::Picture}};
        build::controls(&client, rows);
    } else {
        // The remaining faults lie in commands and not in rows, so they need a whole tutorial
        // window to look their targets up in. The second argument names the control the command
        // belongs to.
        TForm3 window;
        if (fault == "missing page")
            window.commandTarget(command::showPage("TabSheet01"), "TheMathAPI1");
        else if (fault == "missing chooser")
            window.commandTarget(command::showScreenshot("ComboBox9"), "Button12");
        else if (fault == "no command")
            window.commandTarget({}, "Button99");
        else
            return 2;
    }
    std::fputs("the broken row went unnoticed\n", stderr);
    return 0;
}
