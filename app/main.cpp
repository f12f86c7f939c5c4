// Morvel: the entry, in the order of start-up.
#include "tapplication.h"
#include "tform2.h"

int main(int argc, char** argv) {
    morvel::app::ChoosePlatform();
    morvel::app::TApplication application(argc, argv);
    application.Initialize();
    application.MainFormOnTaskBar = true;
    application.CreateForm(morvel::ui::Form2);
    application.Run();
    return 0;
}
