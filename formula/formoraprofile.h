#pragma once

#include "viewerprofile.h"

// Everything the viewer engine needs to run as the formula collection.
const viewer::ViewerProfile &formoraProfile();
