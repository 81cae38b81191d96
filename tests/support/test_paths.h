// Where tests put what people may want to look at afterwards (screenshots and the like).
#pragma once

#include <string>

// The artifact folder of the build tree, as this program must name it.
std::string ArtifactPath(const std::string& fileName);
