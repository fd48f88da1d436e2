// Placeholder until the maintenance menu lands; delete this file then.
#include "app/maintenance/maintenance_menu.h"
void MaintenanceMenu() {}
