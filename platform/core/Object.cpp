/*
 * Keeps one table from class names to CRuntimeClass records and answers type questions from those
 * records. Classes register during static initialisation; a name can then be looked up and turned
 * into a new object through the record's factory pointer. CObject's queries go through the virtual
 * GetRuntimeClass, so an object of a derived class is judged by that class's record.
 */
#include "platform/core/Object.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string_view>

namespace {

struct Registry {
    std::mutex mutex;
    // Keys are views, not copies, so a registered name must stay in memory as long as the table
    // does.
    std::map<std::string_view, CRuntimeClass*> byName;
};

// Function-local, so that classes registering from any translation unit find it
// constructed whatever the order of static initialisation.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

} // namespace

// constinit has the record filled before dynamic initialisers run, so registration cannot meet a
// blank one.
constinit CRuntimeClass CObject::classCObject = {"CObject", int(sizeof(CObject)), NOT_SERIAL_SCHEMA,
                                                 nullptr, nullptr};
static const AFX_CLASSINIT _init_CObject(RUNTIME_CLASS(CObject));

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    // The walk starts at the class itself, so a class counts as derived from itself; a null base
    // answers FALSE.
    for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass)
        if (p == pBaseClass) return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
    if (!lpszClassName) return nullptr;
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(std::string_view(lpszClassName));
    return it == r.byName.end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
    CRuntimeClass* p = FromName(lpszClassName);
    return p ? p->CreateObject() : nullptr;
}

void CRuntimeClass::Register(CRuntimeClass* pClass) {
    if (!pClass || !pClass->m_lpszClassName) return;
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // The first class of a name stays: a name is an identity in archives.
    r.byName.emplace(std::string_view(pClass->m_lpszClassName), pClass);
}

CRuntimeClass* CObject::GetRuntimeClass() const {
    return RUNTIME_CLASS(CObject);
}

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const {
    return GetRuntimeClass()->m_wSchema != NOT_SERIAL_SCHEMA;
}
