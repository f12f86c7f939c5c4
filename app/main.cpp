// Morvel: the entry, in the order of start-up.
#include "tapplication.h"
#include "tform2.h"

int main(int, char** argv) {
    // The program reads no arguments, and neither may Qt: its own options (-qwindowtitle,
    // -reverse, -style, ...) would change the window. Its environment variables still work.
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    morvel::app::ChoosePlatform();
    morvel::app::TApplication application(qtArgc, qtArgv);
    application.Initialize();
    application.MainFormOnTaskBar = true;
    application.CreateForm(morvel::ui::Form2);
    application.Run();
    return 0;
}
