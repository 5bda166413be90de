// The DAV:owner text of every lock this client takes, and how a lock is
// recognised as this client's. The content reads "user (ID)" for a plain
// lock and "user ([ID])" for a check-out lock, ID being the mount point's
// database identifier ("MountID:" and a UUID) or, when recognising, the
// client identifier. Recognition wants the exact suffix at the end of the
// owner content, so an ID that merely contains ours is someone else's.
#pragma once

#include <string>

namespace kestrum {

enum class LockForm { Plain, CheckOut };

// The serialised DAV:owner element; the user text is escaped as XML.
std::string BuildLockOwnerXml(const std::string& user, const std::string& identifier, LockForm form);

struct OwnLock {
    bool ours = false;
    bool checkOut = false;
};
// Plain form first, then the check-out form, each with either identifier.
OwnLock RecogniseOwnLock(const std::string& ownerXml, const std::string& databaseIdentifier,
                         const std::string& clientIdentifier);

// User and identifier of an owner text (brackets of the check-out form
// removed); the whole content as the user when there is no " (...)" part.
void ParseLockOwner(const std::string& ownerXml, std::string& user, std::string& identifier);

// The owner content as text (entities resolved); empty without one.
std::string LockOwnerContent(const std::string& ownerXml);

// The client identity with everything but ASCII letters, digits and "()[]"
// replaced by "_".
std::string LockIdentifierOfClient(const std::string& clientIdentity);

} // namespace kestrum
