/*
 * Holds one glue for the whole process; until one is set, both function pointers are null.
 */
#include "script/lib/BlobBufferGlue.h"

namespace script {
namespace {

BlobBufferGlue& installedGlue() {
    static BlobBufferGlue glue;
    return glue;
}

}  // namespace

void SetBlobBufferGlue(const BlobBufferGlue& glue) { installedGlue() = glue; }

const BlobBufferGlue& GetBlobBufferGlue() { return installedGlue(); }

}  // namespace script
