// Morvel: the entry, in the order of start-up.
#include "startup_memory.h"
#include "startup_preload.h"
#include "tapplication.h"
#include "tform2.h"

int main(int argc, char** argv) {
    morvel::app::ChoosePlatform();
    morvel::app::ShareOneAllocatorArena();
    morvel::app::StartupPreload preload;  // on the second core while Qt starts
    morvel::app::TApplication application(argc, argv, &preload);
    application.Initialize();
    application.MainFormOnTaskBar = true;
    application.CreateForm(morvel::ui::Form2);
    application.Run();
    return 0;
}
