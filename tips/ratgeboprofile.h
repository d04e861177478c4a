#pragma once

#include "viewerprofile.h"

// Everything the viewer engine needs to run as the tips and hints.
const viewer::ViewerProfile &ratgeboProfile();
