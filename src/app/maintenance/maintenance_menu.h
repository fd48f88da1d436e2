// The maintenance menu: index linking, backup, refresh, restore, forms,
// system diskette and date setup.
#pragma once

void MaintenanceMenu();
