// Builds and recognises placeholder account records for member names without an account.
#include "records/placeholder_user.hpp"

User MakePlaceholderUser(std::string_view name) {
  User user;
  user.ObjectClass = {std::string(kPlaceholderObjectClass)};
  user.CreateTimestamp = UnixEpochValue();
  user.ModifyTimestamp = UnixEpochValue();
  user.DN = std::string(name);
  user.CN = std::string(name);
  user.DisplayName = kPlaceholderDisplayName;
  return user;
}

bool IsPlaceholderUser(const User& user) {
  return user.ObjectClass.size() == 1 && user.ObjectClass.front() == kPlaceholderObjectClass;
}
