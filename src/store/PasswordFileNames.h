#pragma once
// The names of a database folder's password files: the one place they are
// spelled, for the load, the save's keeping of damaged files, the archives
// and the password windows.
namespace PasswordFileNames {

constexpr const char* kDatabase = "DataBase.pwd";  // asked for when the database is opened
constexpr const char* kSetting = "Setting.pwd";    // asked for before the general settings

}  // namespace PasswordFileNames
