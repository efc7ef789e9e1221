#pragma once
// Resource numbers shared by the .rc file and the code.

// Control Panel reads the saver's name from string 1 (the scrnsave.h convention).
#define IDS_DESCRIPTION 1
// The application icon; 100 is the scrnsave.h ID_APP, which Control Panel shows.
#define IDI_VOREL 100
#define IDC_INVISIBLE 101
#define IDC_POINTING_HAND 102
// The application manifest: resource type 24 (RT_MANIFEST), id 1
// (CREATEPROCESS_MANIFEST_RESOURCE_ID).
#define RT_MANIFEST_NUMBER 24
#define IDR_MANIFEST 1
