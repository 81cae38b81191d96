/*
 * Joins a file name to TRUD_ARTIFACT_DIR, which must be defined when this is compiled.
 */
#include "tests/support/test_paths.h"

std::string ArtifactPath(const std::string& fileName) {
  return std::string(TRUD_ARTIFACT_DIR) + "/" + fileName;
}
