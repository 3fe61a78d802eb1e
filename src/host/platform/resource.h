#pragma once

// Resource numbers of the Windows executable.
#define IDI_APP_ICON 101
