/*
 * Builds in-memory CSV exports that hold the same three logins in different column layouts, each
 * paired with the records an import of it should give. A test can walk the samples, feed in each
 * text and compare the result with the expected list, order included. Titles, notes and the other
 * extra columns have no place of their own in the expected records.
 */
#pragma once

#include <string>
#include <vector>

#include "core/StoredPassword.h"

// One small file of each CSV layout the import tells apart, as the tool names it writes: a login
// with a quoted comma and quote in its password, a row with a title and no login (Firefox has no
// title), a non-ASCII name, and a quoted line break where the layout has a notes column.
struct CsvSample {
    // Points at a string literal, so copies of a sample can share it and nothing has to free it.
    const char* layout;
    // The bytes of the whole file, header row first; accented letters are in UTF-8, and line ends
    // differ between samples.
    std::string text;
    // One record for each data row, in file order; a line break inside quotes starts no new
    // record.
    std::vector<StoredPassword> expected;
};

inline std::vector<CsvSample> csvSamples() {
    // The fields are login, password and address. In the CSV texts the password pa,ss"word stands
    // as "pa,ss""word": the comma forces the quotes, and the inner quote is doubled.
    const StoredPassword alice{"alice", "pa,ss\"word", "https://example.com/login"};
    // Expected in a single-byte encoding: é is the one byte E9 here but C3 A9 in the texts, so a
    // match needs the conversion. A hex escape takes in every hex digit after it; these end
    // properly because s is not one.
    const StoredPassword jose{"jos\xE9", "s\xE9same", "https://b.example.org/"};
    // The Bank row has no login, so its title is expected in that place, or an empty string for
    // Firefox. Where a login exists, as with alice, the title is dropped. The second sample also
    // starts with a UTF-8 byte order mark and ends without a line feed.
    return {
        {"Chrome/Edge",
         "name,url,username,password,note\r\n"
         "example.com,https://example.com/login,alice,\"pa,ss\"\"word\",\"two\r\nlines\"\r\n"
         "Bank,https://bank.example/,,hunter2,\r\n"
         "b.example.org,https://b.example.org/,jos\xC3\xA9,s\xC3\xA9same,\r\n",
         {alice, {"Bank", "hunter2", "https://bank.example/"}, jose}},
        {"Chrome/Edge without note",
         "\xEF\xBB\xBFname,url,username,password\n"
         "example.com,https://example.com/login,alice,\"pa,ss\"\"word\"\n"
         "Bank,https://bank.example/,,hunter2\n"
         "b.example.org,https://b.example.org/,jos\xC3\xA9,s\xC3\xA9same",
         {alice, {"Bank", "hunter2", "https://bank.example/"}, jose}},
        {"Firefox",
         "\"url\",\"username\",\"password\",\"httpRealm\",\"formActionOrigin\",\"guid\",\"timeCreated\","
         "\"timeLastUsed\",\"timePasswordChanged\"\r\n"
         "\"https://example.com/login\",\"alice\",\"pa,ss\"\"word\",,\"https://example.com\",\"{1}\","
         "\"1700000000000\",\"1700000000000\",\"1700000000000\"\r\n"
         "\"https://bank.example/\",\"\",\"hunter2\",,\"\",\"{2}\",\"1\",\"1\",\"1\"\r\n"
         "\"https://b.example.org/\",\"jos\xC3\xA9\",\"s\xC3\xA9same\",,\"\",\"{3}\",\"1\",\"1\",\"1\"\r\n",
         {alice, {"", "hunter2", "https://bank.example/"}, jose}},
        {"Bitwarden",
         "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,login_"
         "totp\n"
         ",,login,Example,\"a note, \"\"quoted\"\"\n"
         "on two lines\",,0,https://example.com/login,alice,\"pa,ss\"\"word\",\n"
         "Money,1,login,Bank,,,0,https://bank.example/,,hunter2,\n"
         ",,login,B,,,0,https://b.example.org/,jos\xC3\xA9,s\xC3\xA9same,\n",
         {alice, {"Bank", "hunter2", "https://bank.example/"}, jose}},
        {"KeePassXC",
         "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\",\"Last "
         "Modified\","
         "\"Created\"\n"
         "\"Root\",\"Example\",\"alice\",\"pa,ss\"\"word\",\"https://example.com/login\",\"line 1\nline "
         "2\",\"\","
         "\"0\",\"2024-01-01T00:00:00Z\",\"2024-01-01T00:00:00Z\"\n"
         "\"Root/Money\",\"Bank\",\"\",\"hunter2\",\"https://bank.example/\",\"\",\"\",\"0\",\"\",\"\"\n"
         "\"Root\",\"B\",\"jos\xC3\xA9\",\"s\xC3\xA9same\",\"https://b.example.org/"
         "\",\"\",\"\",\"0\",\"\",\"\"\n",
         {alice, {"Bank", "hunter2", "https://bank.example/"}, jose}},
        {"1Password",
         "Title,Url,Username,Password,OTPAuth,Favorite,Archived,Tags,Notes\r\n"
         "Example,https://example.com/login,alice,\"pa,ss\"\"word\",,false,false,,\r\n"
         "Bank,https://bank.example/,,hunter2,,true,false,money,\"kept\r\nhere\"\r\n"
         "B,https://b.example.org/,jos\xC3\xA9,s\xC3\xA9same,,false,false,,\r\n",
         {alice, {"Bank", "hunter2", "https://bank.example/"}, jose}},
    };
}
