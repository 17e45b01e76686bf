/*
 * Supplies the refusing defaults of the file interface and the little state it really keeps: the
 * format and type codes, and one pointer to the current object for the whole process. An
 * implementation overrides what it supports, and callers learn from the result that the rest is
 * unavailable. SetCurrent registers an object, Current hands it out, and the destructor withdraws
 * it.
 */
#include "imaging/tiff/m_file.h"

namespace {

// Refers to an object owned elsewhere; nothing here deletes it. There is no locking around it.
MFile* g_current = nullptr;

}  // namespace

// Only the registered object clears the pointer, so destroying another one leaves the registration
// alone, and Current does not return a destroyed object.
MFile::~MFile() {
  if (g_current == this) g_current = nullptr;
}

// Outputs passed by pointer are left untouched by these defaults, so callers must look at the
// status first.
MRESULT MFile::BrowseOpen(const char* const*) { return MR_LOGIC_ERROR; }
MRESULT MFile::BrowseOpenTypes(int16_t, const int16_t*) { return MR_LOGIC_ERROR; }
MRESULT MFile::BrowseSave(const char* const*) { return MR_LOGIC_ERROR; }
MRESULT MFile::BrowseSaveTypes(int16_t, const int16_t*) { return MR_LOGIC_ERROR; }
const char* MFile::GetFilter() const { return nullptr; }
MRESULT MFile::Open(int32_t) { return MR_LOGIC_ERROR; }
MRESULT MFile::OpenRead() { return MR_LOGIC_ERROR; }
MRESULT MFile::Create() { return MR_LOGIC_ERROR; }
MRESULT MFile::Read(void*, int32_t, int32_t*) { return MR_LOGIC_ERROR; }
MRESULT MFile::ReadExact(void*, int32_t) { return MR_LOGIC_ERROR; }
MRESULT MFile::Write(const void*, int32_t, int32_t*) { return MR_LOGIC_ERROR; }
MRESULT MFile::WriteExact(const void*, int32_t) { return MR_LOGIC_ERROR; }
MRESULT MFile::Close() { return MR_LOGIC_ERROR; }
std::FILE* MFile::OpenStream(const char*) { return nullptr; }
std::FILE* MFile::OpenStreamMode(int32_t) { return nullptr; }
MRESULT MFile::Reserved16() { return MR_LOGIC_ERROR; }
MRESULT MFile::Seek(int32_t, int32_t, int32_t*) { return MR_LOGIC_ERROR; }
MRESULT MFile::SeekTo(int32_t, int32_t) { return MR_LOGIC_ERROR; }
MRESULT MFile::Reserved19() { return MR_LOGIC_ERROR; }
int32_t MFile::Reserved20() { return 0; }
MRESULT MFile::Reserved21() { return MR_LOGIC_ERROR; }
MRESULT MFile::Reserved22() { return MR_LOGIC_ERROR; }
MRESULT MFile::Delete() { return MR_LOGIC_ERROR; }
// The path is dropped, and GetPath writes nothing, not even a terminator.
void MFile::SetPath(const char*) {}
void MFile::GetPath(char*, size_t) const {}
// The codes work in the base class too; they are only stored and have no effect on other
// operations here.
void MFile::SetFormatCode(int32_t code) { m_formatCode = code; }
int32_t MFile::GetFormatCode() const { return m_formatCode; }
void MFile::SetTypeCode(int32_t code) { m_typeCode = code; }
int32_t MFile::GetTypeCode() const { return m_typeCode; }
MRESULT MFile::SetReadOnly(bool) { return MR_LOGIC_ERROR; }
MRESULT MFile::IsReadOnly(bool*) { return MR_LOGIC_ERROR; }
MRESULT MFile::GetSize(int32_t*) { return MR_LOGIC_ERROR; }
MRESULT MFile::SetModTime(int64_t) { return MR_LOGIC_ERROR; }
MRESULT MFile::GetModTime(int64_t*) { return MR_LOGIC_ERROR; }
bool MFile::Exists() { return false; }
bool MFile::IsTextFile() { return false; }
void MFile::SetCurrent() { g_current = this; }

MFile* MFile::Current() { return g_current; }
