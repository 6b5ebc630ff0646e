#pragma once
// The one place that pulls in the GL entry points (GLEW), so the order of GL
// headers never matters elsewhere.
#include <GL/glew.h>
