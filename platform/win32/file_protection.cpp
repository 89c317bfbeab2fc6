// The protected files' security descriptor, built once here and both set on the files and read
// back by the tests, so that what is tested is what is set.

#include "platform/file_protection.h"

#include <aclapi.h>

#include <array>
#include <cstdint>

#include "platform/dynamic_library.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

// Administrators and SYSTEM get this mask in the list that ProtectedDescriptor builds.
constexpr DWORD kFullControl = FILE_ALL_ACCESS;
// On read-back an entry counts as read-and-execute only when every one of these bits is in its
// mask.
constexpr DWORD kReadAndExecute = FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;
// Any single one of these bits makes an entry count as writing; the generic bits are here because
// a mask may carry GENERIC_WRITE or GENERIC_ALL unmapped.
constexpr DWORD kAnyWrite = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA |
                            FILE_WRITE_ATTRIBUTES | DELETE | WRITE_DAC | WRITE_OWNER |
                            GENERIC_WRITE | GENERIC_ALL;

// A well-known account's SID in a fixed buffer big enough for any SID, so nothing has to be freed;
// the constructor throws Failure when the system cannot make it.
class WellKnownSid {
  public:
    explicit WellKnownSid(WELL_KNOWN_SID_TYPE type) {
        DWORD size = sizeof(bytes_);
        if (!::CreateWellKnownSid(type, nullptr, get(), &size)) {
            throw Failure("cannot make a well-known account's SID: " +
                          systemErrorText(static_cast<int>(::GetLastError())));
        }
    }
    PSID get() { return bytes_.data(); }
    // The SID's own length, which may be less than the buffer; GetLengthSid takes a non-const
    // pointer, hence the cast.
    DWORD size() const { return ::GetLengthSid(const_cast<std::uint8_t*>(bytes_.data())); }

  private:
    alignas(DWORD) std::array<std::uint8_t, SECURITY_MAX_SID_SIZE> bytes_{};
};

// Owner Administrators; Administrators and SYSTEM full control, Users read and execute; the
// entries carry no inheritance flags and the list is marked protected, so the folder's entries
// are not added to it.
class ProtectedDescriptor {
  public:
    // Each call runs only if the ones before it succeeded, so the error text belongs to the first
    // that failed. Entries go in as Administrators, SYSTEM, Users, the order read back.
    ProtectedDescriptor() {
        if (!::InitializeAcl(acl(), sizeof(aclBytes_), ACL_REVISION) ||
            !allow(kFullControl, administrators_) || !allow(kFullControl, system_) ||
            !allow(kReadAndExecute, users_) ||
            !::InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
            !::SetSecurityDescriptorOwner(&descriptor_, administrators_.get(), FALSE) ||
            !::SetSecurityDescriptorDacl(&descriptor_, TRUE, acl(), FALSE) ||
            !::SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
            throw Failure("cannot build the programs' permissions: " +
                          systemErrorText(static_cast<int>(::GetLastError())));
        }
    }
    // No copies: the descriptor points at this object's own SIDs and ACL buffer, which a copy
    // would leave pointing at the original.
    ProtectedDescriptor(const ProtectedDescriptor&) = delete;
    ProtectedDescriptor& operator=(const ProtectedDescriptor&) = delete;

    PSECURITY_DESCRIPTOR descriptor() { return &descriptor_; }

    // Only the three SIDs this object made get a name; every other SID becomes "another account".
    std::string nameOf(PSID sid) {
        if (::EqualSid(sid, administrators_.get()))
            return "Administrators";
        if (::EqualSid(sid, system_.get()))
            return "SYSTEM";
        if (::EqualSid(sid, users_.get()))
            return "Users";
        return "another account";
    }

  private:
    PACL acl() { return reinterpret_cast<PACL>(aclBytes_.data()); }
    bool allow(DWORD access, WellKnownSid& who) {
        return ::AddAccessAllowedAceEx(acl(), ACL_REVISION, 0, access, who.get()) != FALSE;
    }

    WellKnownSid administrators_{WinBuiltinAdministratorsSid};
    WellKnownSid system_{WinLocalSystemSid};
    WellKnownSid users_{WinBuiltinUsersSid};
    // Room for the ACL header and its three entries; InitializeAcl is given this size, so an entry
    // that does not fit makes the constructor throw.
    alignas(DWORD) std::array<std::uint8_t, 512> aclBytes_{};
    SECURITY_DESCRIPTOR descriptor_{};
};

// Reads the entry as an ACCESS_ALLOWED_ACE, whose SID begins at SidStart just after the mask;
// allows is true only for the allowed type.
AccessEntry entryOf(ProtectedDescriptor& built, const ACE_HEADER& header) {
    AccessEntry entry;
    const auto& ace = reinterpret_cast<const ACCESS_ALLOWED_ACE&>(header);
    entry.trustee = built.nameOf(const_cast<DWORD*>(&ace.SidStart));
    entry.allows = header.AceType == ACCESS_ALLOWED_ACE_TYPE;
    entry.mayWrite = (ace.Mask & kAnyWrite) != 0;
    entry.mayReadAndExecute = (ace.Mask & kReadAndExecute) == kReadAndExecute;
    entry.inherited = (header.AceFlags & INHERITED_ACE) != 0;
    entry.passedOn = (header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)) != 0;
    return entry;
}

}  // namespace

// Builds the descriptor and reads it back through the query calls, giving the owner's name,
// whether folder entries are let in, and one AccessEntry per ACE in order.
FileAccess protectedFileAccess() {
    ProtectedDescriptor built;
    FileAccess access;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(built.descriptor(), &control, &revision);
    access.inheritsFromFolder = (control & SE_DACL_PROTECTED) == 0;
    PSID owner = nullptr;
    BOOL ownerDefaulted = FALSE;
    ::GetSecurityDescriptorOwner(built.descriptor(), &owner, &ownerDefaulted);
    access.owner = owner != nullptr ? built.nameOf(owner) : std::string();
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL acl = nullptr;
    ::GetSecurityDescriptorDacl(built.descriptor(), &present, &acl, &defaulted);
    // Ends at once when no DACL is present; an entry GetAce cannot fetch is left out rather than
    // failing the whole read.
    for (DWORD index = 0; present && acl != nullptr && index < acl->AceCount; ++index) {
        void* ace = nullptr;
        if (::GetAce(acl, index, &ace)) {
            access.entries.push_back(entryOf(built, *static_cast<const ACE_HEADER*>(ace)));
        }
    }
    return access;
}

// Returns an error text, or an empty string on success; only a failure to build the descriptor
// throws.
std::string protectFile(const std::string& path) {
    if (!isRegularFile(path)) {
        return "cannot protect " + path + ": there is no such file";
    }
    ProtectedDescriptor built;
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    ::GetSecurityDescriptorOwner(built.descriptor(), &owner, &defaulted);
    BOOL present = FALSE;
    PACL acl = nullptr;
    ::GetSecurityDescriptorDacl(built.descriptor(), &present, &acl, &defaulted);
    // Owner and DACL are set in one call; PROTECTED_DACL_SECURITY_INFORMATION keeps the folder's
    // entries off the file, matching the SE_DACL_PROTECTED flag protectedFileAccess reads.
    const DWORD error =
        ::SetNamedSecurityInfoA(const_cast<char*>(path.c_str()), SE_FILE_OBJECT,
                                OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
                                    PROTECTED_DACL_SECURITY_INFORMATION,
                                owner, nullptr, acl, nullptr);
    if (error != ERROR_SUCCESS) {
        return "cannot protect " + path + ": " + systemErrorText(static_cast<int>(error));
    }
    return {};
}

}  // namespace platform
