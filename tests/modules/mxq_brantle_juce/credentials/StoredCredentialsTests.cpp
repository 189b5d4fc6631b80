/*
 * Runs mxq::StoredCredentials and mxq::LocalKeyData against real files in a fixture folder under
 * the system temp directory. The key is the key file's bytes followed by 24 creator bytes. The
 * credentials file holds the BlowFishExtended cipher text of a "credentials" ValueTree. The tests
 * cover load and save when either file is missing, damaged, too long, not a regular file,
 * unwritable or raced over. A failed load leaves the username and password as they were. A save
 * that meets a file it cannot read keeps that file aside under a name ending in .unreadable. Cases
 * that could block, use up memory, need another user or race each other run in child processes,
 * which write their outcomes to files the parent reads.
 */
#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include "TempFolder.h"
#include "TestChildProcess.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    using mxq::LocalKeyData;
    using mxq::StoredCredentials;

    // Passes the folder to use from the parent to each child process through the environment.
    constexpr const char* childFolderVariable = "MXQ_CREDENTIALS_TEST_FOLDER";

    // The 24 creator bytes that follow the key file's bytes in the key; otherBytes differ, so
    // loading with them acts as a wrong key.
    const juce::uint8 extraBytes[24]  = { 11, 22, 33, 44, 55, 66, 77, 88, 99, 110, 121, 132,
                                          143, 154, 165, 176, 187, 198, 209, 220, 231, 242, 253, 8 };
    const juce::uint8 otherBytes[24]  = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                                          13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24 };

    // Returns the permission bits (st_mode & 07777), or -1 when stat fails, so results compare
    // with octal literals such as 0600.
    int fileMode (const juce::File& f)
    {
        struct stat st {};
        return ::stat (f.getFullPathName().toRawUTF8(), &st) == 0 ? (int) (st.st_mode & 07777) : -1;
    }

    /** Forwards to a real key source and remembers where the key was. */
    struct KeySpy : public mxq::KeyData
    {
        // Holds a reference, so the wrapped key source must outlive the spy.
        explicit KeySpy (mxq::KeyData& k) : inner (k) {}

        // Keeps the pointer and size even when the caller passes no size pointer. A test can then
        // look at the buffer after StoredCredentials has released it.
        const juce::uint8* getKey (int* size) override
        {
            lastKey = inner.getKey (&lastSize);

            if (size != nullptr)
                *size = lastSize;

            return lastKey;
        }

        // Forwards the release and counts it.
        void releaseKey() override    { inner.releaseKey(); ++releases; }

        mxq::KeyData& inner;
        const juce::uint8* lastKey = nullptr;
        int lastSize = 0, releases = 0;
    };

    class StoredCredentialsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A folder of its own under the temp directory for each test. TearDown deletes it and
            // everything in it.
            folder = mxq::test::uniqueChildOf (juce::File::getSpecialLocation (juce::File::tempDirectory), "credentials-test");
            ASSERT_TRUE (folder.createDirectory());
        }

        void TearDown() override
        {
            folder.deleteRecursively();
        }

        juce::File folder;
        // Both files share the "private" subfolder, whose mode the first test checks.
        juce::File keyFile()          const { return folder.getChildFile ("private/key"); }
        juce::File credentialsFile()  const { return folder.getChildFile ("private/credentials"); }
    };

    //==============================================================================
    TEST_F (StoredCredentialsTest, FirstLoadMakesAPrivateKeyFileAndNothingElse)
    {
        LocalKeyData keys (keyFile(), extraBytes);
        // The username and password given here are what load must leave as they are when no
        // credentials file exists yet.
        StoredCredentials credentials ("Test", credentialsFile(), "kept", "also kept", &keys, false);

        // No credentials file exists yet, so load succeeds but still makes the 24-byte key file,
        // mode 0600, inside a folder of mode 0700.
        EXPECT_TRUE (credentials.load().wasOk());

        EXPECT_EQ (keyFile().getSize(), 24);
        EXPECT_EQ (fileMode (keyFile()), 0600);
        EXPECT_EQ (fileMode (keyFile().getParentDirectory()), 0700);
        EXPECT_FALSE (credentialsFile().exists());
        EXPECT_EQ (credentials.username, "kept");
        EXPECT_EQ (credentials.password, "also kept");

        // Nothing but the two files' folder and the key file.
        EXPECT_EQ (keyFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 1);
        // This count uses the "*" pattern without ignoreHiddenFiles, so it also finds hidden
        // entries: nothing else was left beside the key file.
        EXPECT_EQ (keyFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    }

    TEST_F (StoredCredentialsTest, SaveClearLoadAndAnEmptyPassword)
    {
        // Runs twice, first with a UTF-8 password containing é and then with an empty one; the
        // second save overwrites the first.
        for (const auto& password : { juce::String (juce::CharPointer_UTF8 ("s3cr\xc3\xa9t")), juce::String() })
        {
            LocalKeyData keys (keyFile(), extraBytes);
            StoredCredentials credentials ("Test", credentialsFile(), "user", password, &keys, false);
            ASSERT_TRUE (credentials.save().wasOk());
            EXPECT_EQ (fileMode (credentialsFile()), 0600);

            // Overwritten so that the load below has to restore both values from the file.
            credentials.username = "x";
            credentials.password = "y";
            ASSERT_TRUE (credentials.load().wasOk());
            EXPECT_EQ (credentials.username, "user");
            EXPECT_EQ (credentials.password, password);
        }

        // The file is the cipher text of the tree, username first.
        juce::MemoryBlock file;
        // After the loop the file holds the save with the empty password.
        ASSERT_TRUE (credentialsFile().loadFileAsData (file));
        LocalKeyData keys (keyFile(), extraBytes);
        int size = 0;
        const auto* key = keys.getKey (&size);
        ASSERT_NE (key, nullptr);
        // A cipher built from the same key must reproduce the file byte for byte from a tree whose
        // properties are in the same order.
        const mxq::BlowFishExtended cipher (key, size);
        juce::ValueTree expected ("credentials");
        expected.setProperty ("username", "user", nullptr);
        expected.setProperty ("password", "", nullptr);
        EXPECT_EQ (file, cipher.encryptTree (expected));
        keys.releaseKey();
    }

    TEST_F (StoredCredentialsTest, KeyIsZeroedAndEmptiedAfterSaveAndLoad)
    {
        LocalKeyData keys (keyFile(), extraBytes);
        KeySpy spy (keys);
        StoredCredentials credentials ("Test", credentialsFile(), "user", "pass", &spy, false);

        // Round 0 saves and round 1 loads, each through the spy.
        for (int round = 0; round < 2; ++round)
        {
            const auto result = round == 0 ? credentials.save() : credentials.load();
            ASSERT_TRUE (result.wasOk());
            ASSERT_NE (spy.lastKey, nullptr);
            // 48 bytes: the 24 bytes of the key file, which the first use created, followed by the
            // 24 creator bytes.
            ASSERT_EQ (spy.lastSize, 48);
            // Counts add up over the rounds, so each call has released the key at least once.
            EXPECT_GE (spy.releases, round + 1);

            // The buffer keeps its reserved memory, so the bytes can be looked at.
            for (int i = 0; i < spy.lastSize; ++i)
                EXPECT_EQ (spy.lastKey[i], 0) << i;

            int size = -1;
            // After the release the source still hands out a key, so releasing clears the buffer
            // but does not use up the source.
            EXPECT_EQ (keys.getKey (&size) != nullptr, true);
            keys.releaseKey();
        }
    }

    // A key file of any length is the key's first part, all of it: 10 bytes
    // give a 34-byte key, an empty file the creator's 24 bytes alone. Past
    // the cap, the file is no key file and stays as it is.
    /** JUCE compares two empty blocks by handing memcmp null pointers. */
    bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        // Equal when the sizes match and, unless both blocks are empty, the bytes match too;
        // memcmp is never called for empty blocks.
        return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
    }

    class KeyFileLength : public StoredCredentialsTest,
                          public ::testing::WithParamInterface<int> {};

    TEST_P (KeyFileLength, IsUsedWholeUpToTheCap)
    {
        const int length = GetParam();
        ASSERT_TRUE (keyFile().getParentDirectory().createDirectory());

        juce::MemoryBlock fileBytes ((size_t) length);

        // Byte i is (i·7 + 3) truncated to 8 bits, so a file of any length has known content.
        for (int i = 0; i < length; ++i)
            static_cast<juce::uint8*> (fileBytes.getData())[i] = (juce::uint8) (i * 7 + 3);

        // JUCE deletes a file that it is asked to replace with no bytes.
        ASSERT_TRUE (length == 0 ? keyFile().create().wasOk()
                                 : keyFile().replaceWithData (fileBytes.getData(), fileBytes.getSize()));

        // getKey runs first, before any save or load, on the key file prepared above.
        LocalKeyData keys (keyFile(), extraBytes);
        StoredCredentials credentials ("Test", credentialsFile(), "user", "pass", &keys, false);
        int size = 0;
        const auto* key = keys.getKey (&size);

        juce::MemoryBlock onDisk;
        ASSERT_TRUE (keyFile().loadFileAsData (onDisk));
        // Asking for the key left the key file's bytes exactly as written.
        EXPECT_TRUE (sameBytes (onDisk, fileBytes));

        // Of the rows, only 4097 lies past the cap, which the message gives as 4096 bytes. Such a
        // key is refused with size 0, and save reports it with the prefix "No key: " and writes no
        // file.
        if (length > LocalKeyData::maxFileBytes)
        {
            EXPECT_EQ (key, nullptr);
            EXPECT_EQ (size, 0);
            EXPECT_EQ (keys.getLastError(), "The key file " + keyFile().getFullPathName() + " is longer than 4096 bytes");

            const auto saved = credentials.save();
            EXPECT_EQ (saved.getErrorMessage(), "No key: " + keys.getLastError());
            EXPECT_FALSE (credentialsFile().exists());
            return;
        }

        ASSERT_NE (key, nullptr);
        // For example, a 10-byte file gives a 34-byte key, and an empty file gives 24.
        ASSERT_EQ (size, length + 24);
        // memcmp is skipped when the file is empty, since there are no file bytes to compare.
        EXPECT_TRUE (length == 0 || std::memcmp (key, fileBytes.getData(), (size_t) length) == 0);
        EXPECT_EQ (std::memcmp (key + length, extraBytes, 24), 0);
        keys.releaseKey();

        ASSERT_TRUE (credentials.save().wasOk());
        credentials.username = {};
        ASSERT_TRUE (credentials.load().wasOk());
        EXPECT_EQ (credentials.username, "user");

        // Every byte counts, the creator's last one too, however long the
        // key: with that one byte changed the file does not read.
        juce::uint8 otherLast[24];
        std::memcpy (otherLast, extraBytes, sizeof (otherLast));
        // Flips the lowest bit of the last creator byte, so the two keys differ only there.
        otherLast[23] ^= 1;
        LocalKeyData otherKeys (keyFile(), otherLast);
        StoredCredentials other ("Test", credentialsFile(), {}, {}, &otherKeys, false);
        EXPECT_EQ (other.load().getErrorMessage(), "Corrupt data or key");

        juce::MemoryBlock afterwards;
        ASSERT_TRUE (keyFile().loadFileAsData (afterwards));
        // Neither save nor load rewrote the key file.
        EXPECT_TRUE (sameBytes (afterwards, fileBytes));
    }

    INSTANTIATE_TEST_SUITE_P (StoredCredentials, KeyFileLength,
                              ::testing::Values (0, 1, 10, 24, 48, 49, 100, 4096, 4097));

    //==============================================================================
    enum class Damage { emptyKeyFile, longKeyFile, keyFileTooLong, keyFileIsAFolder, wrongKey, cutByEight, cutByThree, tooLarge };

    // One way to damage the stored state, and the start of the error text load must give for it.
    struct DamageRow
    {
        const char* name;
        Damage damage;
        const char* message;   // the start of the failure text
    };

    void PrintTo (const DamageRow& row, std::ostream* os)   { *os << row.name; }

    class Damaged : public StoredCredentialsTest,
                    public ::testing::WithParamInterface<DamageRow> {};

    TEST_P (Damaged, LoadFailsAndChangesNothing)
    {
        const auto& row = GetParam();

        {
            // Its own scope, so the key source and credentials from the save are gone before the
            // damage is done.
            LocalKeyData keys (keyFile(), extraBytes);
            StoredCredentials credentials ("Test", credentialsFile(), "user", "pass", &keys, false);
            ASSERT_TRUE (credentials.save().wasOk());
        }

        // Every row except wrongKey loads with the same creator bytes.
        const juce::uint8* extra = extraBytes;
        juce::MemoryBlock data;
        ASSERT_TRUE (credentialsFile().loadFileAsData (data));

        switch (row.damage)
        {
            // An empty key file leaves only the 24 creator bytes as the key, so the key differs
            // from the one that saved the file.
            case Damage::emptyKeyFile:      keyFile().deleteFile(); keyFile().create(); break;
            // 49 bytes: a readable key file, but a different key.
            case Damage::longKeyFile:       keyFile().replaceWithData (juce::String::repeatedString ("k", 49).toRawUTF8(), 49); break;
            // One byte past the cap, so no key can be made at all.
            case Damage::keyFileTooLong:    keyFile().replaceWithText (juce::String::repeatedString ("k", LocalKeyData::maxFileBytes + 1)); break;
            // A folder where the key file should be also leaves no key.
            case Damage::keyFileIsAFolder:  keyFile().deleteFile(); keyFile().createDirectory(); break;
            case Damage::wrongKey:          extra = otherBytes; break;
            // Dropping 8 bytes, a whole block as the row's name says, still decrypts but does not
            // check out. Dropping 3 leaves a length of partial blocks, which the rows expect to be
            // refused as invalid input.
            case Damage::cutByEight:        credentialsFile().replaceWithData (data.getData(), data.getSize() - 8); break;
            case Damage::cutByThree:        credentialsFile().replaceWithData (data.getData(), data.getSize() - 3); break;
            // Larger than the credentials cap by 8 bytes.
            case Damage::tooLarge:          credentialsFile().replaceWithText (juce::String::repeatedString ("x", (int) StoredCredentials::maxFileBytes + 8)); break;
        }

        LocalKeyData keys (keyFile(), extra);
        StoredCredentials credentials ("Test", credentialsFile(), "old user", "old pass", &keys, false);
        const auto result = credentials.load();

        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().startsWith (row.message)) << result.getErrorMessage();
        // A failed load leaves both values as they were before it.
        EXPECT_EQ (credentials.username, "old user");
        EXPECT_EQ (credentials.password, "old pass");

        // The next save loses nothing: without a key it writes nothing; with
        // one, the file it could not read is kept aside, byte for byte (it
        // may hold credentials written under another key), and the new
        // credentials take its name.
        juce::MemoryBlock damaged;
        ASSERT_TRUE (credentialsFile().loadFileAsData (damaged));
        const auto aside = credentialsFile().getSiblingFile ("credentials.unreadable");
        // Only these two rows leave load without any key.
        const bool noKey = row.damage == Damage::keyFileTooLong || row.damage == Damage::keyFileIsAFolder;

        credentials.username = "new user";
        const auto saved = credentials.save();

        if (noKey)
        {
            EXPECT_TRUE (saved.failed());
            EXPECT_FALSE (aside.exists());
            juce::MemoryBlock after;
            ASSERT_TRUE (credentialsFile().loadFileAsData (after));
            EXPECT_EQ (after, damaged);
            return;
        }

        ASSERT_TRUE (saved.wasOk()) << saved.getErrorMessage();
        juce::MemoryBlock keptAside;
        ASSERT_TRUE (aside.loadFileAsData (keptAside));
        EXPECT_EQ (keptAside, damaged);

        // A fresh object with empty values, so only the file can supply "new user".
        StoredCredentials reloaded ("Test", credentialsFile(), {}, {}, &keys, false);
        ASSERT_TRUE (reloaded.load().wasOk());
        EXPECT_EQ (reloaded.username, "new user");
    }

    TEST_F (StoredCredentialsTest, EachUnreadableFileASaveMeetsIsKeptAside)
    {
        LocalKeyData keys (keyFile(), extraBytes);
        StoredCredentials credentials ("Test", credentialsFile(), "user", "pass", &keys, false);
        ASSERT_TRUE (credentials.save().wasOk());

        const juce::StringArray garbage { "first", "second", "third" };

        for (const auto& text : garbage)
        {
            // Each time, the file is swapped for text that does not decrypt. The next save must
            // keep it aside under a new name without overwriting what was kept earlier.
            ASSERT_TRUE (credentialsFile().replaceWithText (text));
            ASSERT_TRUE (credentials.save().wasOk());
        }

        // A file that reads is simply replaced.
        ASSERT_TRUE (credentials.save().wasOk());

        // The pattern matches every kept file, whatever each save added between "credentials" and
        // ".unreadable".
        const auto kept = credentialsFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, "credentials*.unreadable");
        juce::StringArray texts;

        for (const auto& f : kept)
            texts.add (f.loadFileAsString());

        // The order of the found files is not known, so the texts are sorted case-sensitively
        // before comparing.
        texts.sort (false);
        EXPECT_EQ (texts, juce::StringArray ({ "first", "second", "third" }));
        ASSERT_TRUE (credentials.load().wasOk());
        EXPECT_EQ (credentials.username, "user");
    }

    // The last argument names each instance rowN by its index; the row names contain spaces, which
    // GoogleTest does not allow in parameter names.
    INSTANTIATE_TEST_SUITE_P (StoredCredentials, Damaged, ::testing::Values (
        // Another key: the file is kept aside at the next save.
        DamageRow { "empty key file",      Damage::emptyKeyFile,     "Corrupt data or key" },
        DamageRow { "key file of 49",      Damage::longKeyFile,      "Corrupt data or key" },
        DamageRow { "key file over 4 KiB", Damage::keyFileTooLong,   "No key: The key file" },
        DamageRow { "key file a folder",   Damage::keyFileIsAFolder, "No key: The key file" },
        DamageRow { "wrong key",           Damage::wrongKey,         "Corrupt data or key" },
        DamageRow { "cut by a block",      Damage::cutByEight,       "Corrupt data or key" },
        DamageRow { "cut by three bytes",  Damage::cutByThree,       "Invalid input data" },
        DamageRow { "too large",           Damage::tooLarge,         "The credentials file" }),
        [] (const auto& info) { return "row" + std::to_string (info.index); });

    //==============================================================================
    juce::String fromUtf16 (std::initializer_list<juce::uint16> units)
    {
        // Adds a terminating zero, so a string can be built from raw UTF-16 units, unpaired
        // surrogates included.
        std::vector<juce::uint16> text (units);
        text.push_back (0);
        return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text.data())));
    }

    juce::String chars (std::initializer_list<juce::juce_wchar> characters)
    {
        // Builds a string one code point at a time, including values past 0x10ffff such as
        // 0x110000 and 0x3fffff.
        juce::String text;

        for (auto c : characters)
            text += juce::String::charToString (c);

        return text;
    }

    struct ValuesRow
    {
        const char* name;
        // Function pointers, so each row builds its strings only when its test runs.
        juce::String (*username)();
        juce::String (*password)();
    };

    void PrintTo (const ValuesRow& row, std::ostream* os)   { *os << row.name; }

    class OddValues : public StoredCredentialsTest,
                      public ::testing::WithParamInterface<ValuesRow> {};

    TEST_P (OddValues, ReadBackAsTheyWereSaved)
    {
        const auto username = GetParam().username();
        const auto password = GetParam().password();

        LocalKeyData keys (keyFile(), extraBytes);
        StoredCredentials credentials ("Test", credentialsFile(), username, password, &keys, false);
        ASSERT_TRUE (credentials.save().wasOk());

        credentials.username = "x";
        credentials.password = "y";
        const auto loaded = credentials.load();
        ASSERT_TRUE (loaded.wasOk()) << loaded.getErrorMessage();

        // Byte for byte, not only as decoded characters.
        EXPECT_EQ (std::string (credentials.username.toRawUTF8()), std::string (username.toRawUTF8()));
        EXPECT_EQ (std::string (credentials.password.toRawUTF8()), std::string (password.toRawUTF8()));
    }

    // The rows cover lone surrogates, a pair given as two separate characters, code points on
    // UTF-8 length boundaries and past 0x10ffff, strings of 20000 and 100000 repeats, and two
    // empty strings.
    INSTANTIATE_TEST_SUITE_P (StoredCredentials, OddValues, ::testing::Values (
        ValuesRow { "lone high surrogate",  [] { return juce::String ("user"); }, [] { return "pw" + juce::String::charToString (0xd800); } },
        ValuesRow { "lone low surrogate",   [] { return chars ({ 0xdc00, 'u' }); }, [] { return chars ({ 'p', 0xdfff }); } },
        ValuesRow { "pair as two",          [] { return chars ({ 0xd83c, 0xdfb5 }); }, [] { return juce::String ("pass"); } },
        // JUCE joins a surrogate with any following unit from 0xdc00 up: two
        // low ones, or a high one before 0xffff, become characters far out.
        ValuesRow { "stray UTF-16",         [] { return fromUtf16 ({ 0xdc00, 0xdc00, 'a' }); }, [] { return fromUtf16 ({ 0xdfff, 0xffff, 0xd800 }); } },
        ValuesRow { "edges",                [] { return chars ({ 0x7f, 0x80, 0x7ff, 0x800, 0xffff, 0x10000 }); }, [] { return chars ({ 0x10ffff, 0x110000, 0x3fffff }); } },
        ValuesRow { "long",                 [] { return juce::String::repeatedString (juce::CharPointer_UTF8 ("n\xc3\xa4me "), 20000); },
                                            [] { return juce::String::repeatedString (juce::CharPointer_UTF8 ("\xf0\x9f\x8e\xb5"), 100000); } },
        ValuesRow { "both empty",           [] { return juce::String(); }, [] { return juce::String(); } }),
        [] (const auto& info) { return "row" + std::to_string (info.index); });

    //==============================================================================
    // A file larger than load reads would be lost as surely as one it cannot
    // decrypt.
    TEST_F (StoredCredentialsTest, ValuesTooLongToLoadAreRefusedKeepingTheFile)
    {
        LocalKeyData keys (keyFile(), extraBytes);
        StoredCredentials credentials ("Test", credentialsFile(), "user", "pass", &keys, false);
        ASSERT_TRUE (credentials.save().wasOk());

        juce::MemoryBlock before;
        ASSERT_TRUE (credentialsFile().loadFileAsData (before));

        // A password of maxFileBytes characters makes the saved record larger than load would
        // accept.
        credentials.password = juce::String::repeatedString ("x", (int) StoredCredentials::maxFileBytes);
        const auto saved = credentials.save();
        EXPECT_TRUE (saved.failed());
        EXPECT_TRUE (saved.getErrorMessage().startsWith ("The user name and password are too long")) << saved.getErrorMessage();

        juce::MemoryBlock after;
        ASSERT_TRUE (credentialsFile().loadFileAsData (after));
        // The refused save left the previous file exactly as it was.
        EXPECT_EQ (after, before);

        ASSERT_TRUE (credentials.load().wasOk());
        EXPECT_EQ (credentials.username, "user");
        EXPECT_EQ (credentials.password, "pass");
    }

    //==============================================================================
    // Plain bytes that decrypt correctly but are not the record that save
    // writes. The first two were found by fuzzing; JUCE's reader and var's
    // text conversion reach undefined behaviour on them.
    struct RecordRow
    {
        const char* name;
        // Builds the plain bytes that the test encrypts and writes as the credentials file.
        juce::MemoryBlock (*plain)();
    };

    void PrintTo (const RecordRow& row, std::ostream* os)   { *os << row.name; }

    // Decodes a Base64 text; a text that does not decode fails the test at once.
    juce::MemoryBlock fromBase64 (const char* text)
    {
        juce::MemoryOutputStream out;
        EXPECT_TRUE (juce::Base64::convertFromBase64 (out, text));
        return out.getMemoryBlock();
    }

    // Serialises a tree with writeToStream, the form the cipher encrypts.
    juce::MemoryBlock treeBytes (const juce::ValueTree& tree)
    {
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        return out.getMemoryBlock();
    }

    juce::ValueTree credentialsTree (const juce::var& username, const juce::var& password)
    {
        return juce::ValueTree ("credentials").setProperty ("username", username, nullptr).setProperty ("password", password, nullptr);
    }

    class NotTheRecord : public StoredCredentialsTest,
                         public ::testing::WithParamInterface<RecordRow> {};

    TEST_P (NotTheRecord, IsRefusedBeforeJuceReadsIt)
    {
        LocalKeyData keys (keyFile(), extraBytes);
        int size = 0;
        const auto* key = keys.getKey (&size);
        ASSERT_NE (key, nullptr);
        // The cipher is built from the same key that load will use; the key is released once the
        // cipher exists.
        const mxq::BlowFishExtended cipher (key, size);
        keys.releaseKey();

        auto data = GetParam().plain();
        // Encrypts in place, so the file decrypts correctly and only the record inside can be
        // refused.
        cipher.encryptData (data);
        // The getKey above created the private folder, so the credentials file can be written into
        // it.
        ASSERT_TRUE (keyFile().getParentDirectory().isDirectory());
        ASSERT_TRUE (credentialsFile().replaceWithData (data.getData(), data.getSize()));

        StoredCredentials credentials ("Test", credentialsFile(), "old user", "old pass", &keys, false);
        const auto loaded = credentials.load();
        EXPECT_EQ (loaded.getErrorMessage(), "Corrupt data or key");
        EXPECT_EQ (credentials.username, "old user");
        EXPECT_EQ (credentials.password, "old pass");
    }

    // Each row is plain bytes that decrypt correctly but are not the exact record save writes:
    // wrong property order, an extra value, a child, another type, a number where text belongs, or
    // no bytes at all.
    INSTANTIATE_TEST_SUITE_P (StoredCredentials, NotTheRecord, ::testing::Values (
        RecordRow { "a name twice, empty blocks", [] { return fromBase64 ("Y3MAAQYFAAByBn8BZWNyZGVzAAIBAAjDnwAAcgZ/AWVjcmRlcwACAQAIcwABAnU0bQAAAA=="); } },
        RecordRow { "password a NaN",             [] { return fromBase64 ("ZWnEMBThWHSnRBBlb63pEWCAHVUByKPV+U///qI="); } },
        RecordRow { "password a number",          [] { return treeBytes (credentialsTree ("user", 1234)); } },
        RecordRow { "names swapped",              [] { return treeBytes (juce::ValueTree ("credentials").setProperty ("password", "p", nullptr).setProperty ("username", "u", nullptr)); } },
        RecordRow { "a third value",              [] { return treeBytes (credentialsTree ("u", "p").setProperty ("extra", "e", nullptr)); } },
        RecordRow { "a child",                    [] { auto t = credentialsTree ("u", "p"); t.appendChild (juce::ValueTree ("c"), nullptr); return treeBytes (t); } },
        RecordRow { "another type",               [] { return treeBytes (juce::ValueTree ("other").setProperty ("username", "u", nullptr).setProperty ("password", "p", nullptr)); } },
        RecordRow { "nothing",                    [] { return juce::MemoryBlock(); } }),
        [] (const auto& info) { return "row" + std::to_string (info.index); });

    //==============================================================================
    // Runs one load and one save beside whatever the parent put in place of a
    // file, and writes down what came of them. In a process of its own: a
    // reader that waits on a FIFO would never return, one that reads /dev/zero
    // to its end would take all memory.
    MXQ_TEST_CHILD_ENTRY (credentialsBesideNotAFile)
    {
        // Caps the child at 2048 << 20 bytes, 2 GiB, so a read that never ends fails instead of
        // using up the machine's memory.
        mxq::test::limitAddressSpace (2048ull << 20);

        // The folder comes from the parent and holds files named "key" and "credentials".
        const juce::File folder (juce::SystemStats::getEnvironmentVariable (childFolderVariable, {}));
        LocalKeyData keys (folder.getChildFile ("key"), extraBytes);
        StoredCredentials credentials ("Test", folder.getChildFile ("credentials"), "old user", "old pass", &keys, false);

        const auto loaded = credentials.load();
        // Taken right after the load, so it shows whether a failed load kept the old values.
        const auto kept = credentials.username + "/" + credentials.password;

        credentials.username = "new user";
        credentials.password = "new pass";
        const auto saved = credentials.save();

        const juce::StringArray lines { loaded.getErrorMessage(), kept, saved.getErrorMessage() };
        // Three lines: the load's error, the values kept, and the save's error (empty on success).
        // The exit code is 0 if the results were written and 1 if not.
        return folder.getChildFile ("results").replaceWithText (lines.joinIntoString ("\n"), false, false, "\n") ? 0 : 1;
    }

    //==============================================================================
    // One of two saves racing over a file that does not read: says it is
    // ready, waits for the start, waits its delay, saves its own name and
    // writes down the outcome.
    MXQ_TEST_CHILD_ENTRY (saveOverUnreadableCredentials)
    {
        const juce::File folder (juce::SystemStats::getEnvironmentVariable (childFolderVariable, {}));
        const auto name = juce::SystemStats::getEnvironmentVariable ("MXQ_CREDENTIALS_RACER", {});
        // The racer's name and its delay in microseconds come from the environment; the delay
        // defaults to 0.
        const auto delayMicroseconds = juce::SystemStats::getEnvironmentVariable ("MXQ_CREDENTIALS_DELAY_US", "0").getIntValue();

        LocalKeyData keys (folder.getChildFile ("key"), extraBytes);
        StoredCredentials credentials ("Test", folder.getChildFile ("credentials"), name, "pass of " + name, &keys, false);

        // Exit codes 2, 3 and 4 tell the parent which step failed: ready, waiting for go, or
        // writing the result.
        if (! folder.getChildFile ("ready-" + name).create().wasOk())
            return 2;

        // Polls without sleeping until "go" exists, and gives up after 60000 ms.
        for (const auto deadline = juce::Time::getMillisecondCounter() + 60000; ! folder.getChildFile ("go").exists();)
            if (juce::Time::getMillisecondCounter() > deadline)
                return 3;

        ::usleep ((useconds_t) delayMicroseconds);
        // Each racer saves its own name with the password "pass of <name>", which the parent
        // checks later.
        const auto saved = credentials.save();
        return folder.getChildFile ("result-" + name).replaceWithText (saved.wasOk() ? "ok" : saved.getErrorMessage()) ? 0 : 4;
    }

    /** Microseconds per call, averaged over a few. */
    template <typename Call>
    int timeOf (Call&& call)
    {
        // Runs the call four times and returns the mean in whole microseconds.
        constexpr int times = 4;
        const auto start = juce::Time::getHighResolutionTicks();

        for (int i = 0; i < times; ++i)
            call();

        return juce::roundToInt (juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start)
                                 * 1.0e6 / times);
    }

    // Saves over one file that does not read under their key, many rounds.
    // Reading a large file takes a save milliseconds, so each order of the
    // steps comes up: two saves moving it at once; one moving it while the
    // other reads; and one keeping it aside and writing its credentials
    // while the other still reads, which the other then moves. In half the
    // rounds two child processes race, the second starting a little later
    // each time; in the other half this test itself keeps the file aside and
    // writes new credentials while a child's save reads. Whatever the order,
    // the file's bytes are kept once, whole, and nothing else is kept; the
    // saves succeed, and the file then holds one of them.
    TEST_F (StoredCredentialsTest, SavesRacingOverAnUnreadableFileKeepItOnce)
    {
        // Even rounds race two children; odd rounds race one child against this test.
        constexpr int rounds = 60;

        // Sized so that reading it takes several times as long as writing
        // credentials: otherwise no save could write while another reads.
        const auto badSize = [&]
        {
            // Timed in a separate subfolder, which is deleted before the rounds begin.
            LocalKeyData keys (folder.getChildFile ("timing/key"), extraBytes);
            StoredCredentials timed ("Test", folder.getChildFile ("timing/credentials"), "u", "p", &keys, false);
            const juce::MemoryBlock bad (64 * 1024, true);
            EXPECT_TRUE (timed.save().wasOk());
            // Time for one save over a file that reads.
            const auto writing = timeOf ([&] { EXPECT_TRUE (timed.save().wasOk()); });

            EXPECT_TRUE (timed.file.replaceWithData (bad.getData(), bad.getSize()));
            // Time for one load refusing a 64 KiB file of zeros.
            const auto reading = timeOf ([&] { EXPECT_FALSE (timed.load().wasOk()); });
            folder.getChildFile ("timing").deleteRecursively();

            // wanted = 65536 · 4 · writing / reading. If a save takes 200 µs and a 64 KiB read
            // takes 400 µs, wanted is 131072 bytes, whose read lasts about four saves. jmax keeps
            // the divisor at least 1.
            const auto wanted = (juce::int64) bad.getSize() * 4 * writing / juce::jmax (1, reading);
            // Clamped to between 64 KiB and maxFileBytes, then rounded down to a multiple of 8 so
            // the file is whole blocks.
            return (size_t) juce::jlimit ((juce::int64) bad.getSize(), StoredCredentials::maxFileBytes, wanted) & ~(size_t) 7;
        }();

        // Measured once, in round 0, and reused to space the steps in every later round.
        int readMicroseconds = 0;

        for (int round = 0; round < rounds; ++round)
        {
            const bool byHand = round % 2 == 1;
            SCOPED_TRACE ("round " + juce::String (round) + (byHand ? ", one save and this test" : ", two saves"));
            const auto roundFolder = folder.getChildFile ("round-" + juce::String (round));
            const auto credentials = roundFolder.getChildFile ("credentials");
            ASSERT_TRUE (roundFolder.createDirectory());

            // The credentials this test writes by hand.
            juce::MemoryBlock written;

            {
                // Saves this test's credentials and keeps their bytes, to write back by hand later
                // in odd rounds.
                LocalKeyData keys (roundFolder.getChildFile ("key"), extraBytes);
                StoredCredentials byTest ("Test", credentials, "test", "pass of test", &keys, false);
                ASSERT_TRUE (byTest.save().wasOk());
                ASSERT_TRUE (credentials.loadFileAsData (written));

                if (round == 0)
                    readMicroseconds = timeOf ([&]
                    {
                        // A file of zeros of the chosen size, loaded to time how long refusing it
                        // takes.
                        juce::MemoryBlock zeros (badSize, true);
                        EXPECT_TRUE (credentials.replaceWithData (zeros.getData(), zeros.getSize()));
                        EXPECT_FALSE (byTest.load().wasOk());
                    });
            }

            // Whole blocks, so each save decrypts all of it before refusing it.
            juce::MemoryBlock bad (badSize);
            // Seeded with the round number, so each round's bad bytes are different but can be
            // reproduced.
            juce::Random random (round);
            random.fillBitsRandomly (bad.getData(), bad.getSize());
            ASSERT_TRUE (credentials.replaceWithData (bad.getData(), bad.getSize()));

            // Steps 0 to 7, each used for two rounds in a row: rounds 0 and 1 use step 0, rounds
            // 14 and 15 use step 7, and round 16 starts again at 0.
            const auto step = round / 2 % 8;
            juce::StringArray names { "first" };

            if (! byHand)
                names.add ("second");

            std::vector<std::unique_ptr<mxq::test::TestChild>> children;

            for (const auto& name : names)
            {
                // The second child starts step/8 of a read later, from no delay up to seven
                // eighths.
                const auto delay = name == "first" ? 0 : readMicroseconds * step / 8;
                children.push_back (std::make_unique<mxq::test::TestChild> ("saveOverUnreadableCredentials", std::map<std::string, std::string> {
                    { childFolderVariable, roundFolder.getFullPathName().toStdString() },
                    { "MXQ_CREDENTIALS_RACER", name.toStdString() },
                    { "MXQ_CREDENTIALS_DELAY_US", std::to_string (delay) } }));
                ASSERT_TRUE (children.back()->started());
            }

            // Waits until each child has made its ready file, so none has begun its save before
            // "go".
            for (const auto& name : names)
                while (! roundFolder.getChildFile ("ready-" + name).exists())
                    juce::Thread::sleep (1);

            ASSERT_TRUE (roundFolder.getChildFile ("go").create().wasOk());

            if (byHand)
            {
                // As a save of another process would, while the child reads:
                // keep the file aside, but give back what turns out to be
                // the child's credentials, then write.
                names.add ("test");
                ::usleep ((useconds_t) (readMicroseconds * (step + 1) / 10));
                // Runs after a wait of (step + 1)/10 of a read, a tenth up to eight tenths. A
                // child may already have moved the file, so any outcome except failed is accepted.
                const auto kept = mxq::KeepAside::moveAside (credentials);
                ASSERT_NE (kept.outcome, mxq::KeepAside::Result::Outcome::failed) << kept.error;

                if (kept.outcome == mxq::KeepAside::Result::Outcome::keptAside)
                {
                    LocalKeyData keys (roundFolder.getChildFile ("key"), extraBytes);
                    StoredCredentials moved ("Test", kept.keptAs, {}, {}, &keys, false);
                    juce::String error;

                    // If the moved file reads under the key, it is the child's fresh credentials
                    // rather than the bad bytes. It goes back under the original name, which must
                    // then be free.
                    if (moved.load().wasOk())
                    {
                        ASSERT_EQ (mxq::NoReplaceRename::rename (kept.keptAs, credentials, error),
                                   mxq::NoReplaceRename::Outcome::renamed) << error;
                    }
                }

                // Writes this test's own credentials over whatever is now there, as the last step
                // of a save.
                ASSERT_TRUE (mxq::PrivateFile::replace (credentials, written.getData(), written.getSize()).wasOk());
            }

            for (size_t i = 0; i < children.size(); ++i)
            {
                // Each child must exit with 0 within 60 s and must have recorded "ok".
                ASSERT_EQ (children[i]->waitForExit (60000), 0);
                EXPECT_EQ (roundFolder.getChildFile ("result-" + names[(int) i]).loadFileAsString(), "ok");
            }

            // "credentials?*" needs at least one more character, so it matches the kept files but
            // not the credentials file itself.
            const auto kept = roundFolder.findChildFiles (juce::File::findFiles, false, "credentials?*");
            ASSERT_EQ (kept.size(), 1);
            EXPECT_EQ (kept[0].getFileName(), "credentials.unreadable");
            juce::MemoryBlock keptBytes;
            ASSERT_TRUE (kept[0].loadFileAsData (keptBytes));
            EXPECT_TRUE (keptBytes == bad) << "kept " << keptBytes.getSize() << " bytes";

            LocalKeyData keys (roundFolder.getChildFile ("key"), extraBytes);
            StoredCredentials stored ("Test", credentials, {}, {}, &keys, false);
            ASSERT_TRUE (stored.load().wasOk());
            // The stored credentials belong to one of the writers, with that writer's matching
            // password.
            EXPECT_TRUE (names.contains (stored.username)) << stored.username;
            EXPECT_EQ (stored.password, "pass of " + stored.username);

            // Nothing half written or left behind: key, credentials, the
            // kept file, and the children's ready, result and go files.
            EXPECT_EQ (roundFolder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0);
            // Key, credentials and the kept file make 3, plus a ready and a result file per child,
            // plus "go": 6 entries with one child and 8 with two.
            EXPECT_EQ (roundFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"),
                       3 + 2 * (int) children.size() + 1);

            roundFolder.deleteRecursively();
        }
    }

    enum class Replaced { keyFile, credentialsFile };
    enum class By { fifo, linkToDevZero, linkToNowhere };

    // One thing put in the place of the key file or the credentials file, with the error starts
    // expected from the child's load and save.
    struct NotAFileRow
    {
        const char* name;
        Replaced replaced;
        By by;
        const char* loadMessage;   // the start of load's failure text
        const char* saveMessage;   // the start of save's failure text; empty when it succeeds
    };

    void PrintTo (const NotAFileRow& row, std::ostream* os)   { *os << row.name; }

    class NotAFile : public StoredCredentialsTest,
                     public ::testing::WithParamInterface<NotAFileRow> {};

    TEST_P (NotAFile, NeitherBlocksNorReadsOnNorReplacesTheKey)
    {
        const auto& row = GetParam();
        // The key file and the credentials file share this folder, which the child is given as its
        // folder.
        const auto privateFolder = keyFile().getParentDirectory();

        {
            LocalKeyData keys (keyFile(), extraBytes);
            StoredCredentials credentials ("Test", credentialsFile(), "user", "pass", &keys, false);
            ASSERT_TRUE (credentials.save().wasOk());
        }

        // A copy of the key, to put back at the end so the untouched credentials can be read
        // again.
        const auto keyAside = folder.getChildFile ("key aside");
        ASSERT_TRUE (keyFile().copyFileTo (keyAside));
        juce::MemoryBlock credentialsBefore;
        ASSERT_TRUE (credentialsFile().loadFileAsData (credentialsBefore));

        const auto target = row.replaced == Replaced::keyFile ? keyFile() : credentialsFile();
        const auto nowhere = folder.getChildFile ("nowhere");
        ASSERT_TRUE (target.deleteFile());

        switch (row.by)
        {
            // A FIFO with no writer, which a plain open for reading would wait on.
            case By::fifo:           ASSERT_EQ (::mkfifo (target.getFullPathName().toRawUTF8(), 0600), 0); break;
            // The link points to /dev/zero, which can be read without end.
            case By::linkToDevZero:  ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (target, false)); break;
            // A dangling link to a path that is never created.
            case By::linkToNowhere:  ASSERT_TRUE (nowhere.createSymbolicLink (target, false)); break;
        }

        mxq::test::TestChild child ("credentialsBesideNotAFile", { { childFolderVariable, privateFolder.getFullPathName().toStdString() } });
        ASSERT_TRUE (child.started());
        // A nonzero exit, or no exit within 120 s, means the child hung or ran out of its memory
        // cap.
        ASSERT_EQ (child.waitForExit (120000), 0) << "blocked, or ran out of memory";

        juce::StringArray results;
        results.addLines (privateFolder.getChildFile ("results").loadFileAsString());
        ASSERT_EQ (results.size(), 3) << results.joinIntoString ("|");

        EXPECT_TRUE (results[0].startsWith (row.loadMessage)) << results[0];
        EXPECT_EQ (results[1], "old user/old pass");

        // An empty saveMessage means the save must succeed with no error text.
        if (juce::String (row.saveMessage).isEmpty())
            EXPECT_EQ (results[2], "");
        else
            EXPECT_TRUE (results[2].startsWith (row.saveMessage)) << results[2];

        if (row.replaced == Replaced::keyFile)
        {
            // Whatever took the key file's place is still there, untouched,
            // and so are the credentials it could not decrypt.
            struct stat info {};
            // lstat does not follow the link, so this checks the entry itself.
            ASSERT_EQ (::lstat (keyFile().getFullPathName().toRawUTF8(), &info), 0);

            if (row.by == By::fifo)
                EXPECT_TRUE (S_ISFIFO (info.st_mode));
            else
                EXPECT_TRUE (S_ISLNK (info.st_mode));

            // The dangling link's target still does not exist, so the save did not write through
            // the link.
            EXPECT_FALSE (nowhere.exists());

            juce::MemoryBlock credentialsAfter;
            ASSERT_TRUE (credentialsFile().loadFileAsData (credentialsAfter));
            EXPECT_EQ (credentialsAfter, credentialsBefore);

            // Puts the real key back to show the credentials file is still readable.
            ASSERT_TRUE (keyFile().deleteFile());
            ASSERT_TRUE (keyAside.copyFileTo (keyFile()));
            LocalKeyData keys (keyFile(), extraBytes);
            StoredCredentials credentials ("Test", credentialsFile(), {}, {}, &keys, false);
            ASSERT_TRUE (credentials.load().wasOk());
            EXPECT_EQ (credentials.username, "user");
        }
        else
        {
            // What took the file's place is kept aside, not written through
            // or over, and the save put a real file in its place.
            struct stat info {};
            // lstat on the kept-aside entry shows that the FIFO or link itself was moved, not its
            // contents.
            const auto aside = credentialsFile().getSiblingFile ("credentials.unreadable");
            ASSERT_EQ (::lstat (aside.getFullPathName().toRawUTF8(), &info), 0);

            if (row.by == By::fifo)
                EXPECT_TRUE (S_ISFIFO (info.st_mode));
            else
                EXPECT_TRUE (S_ISLNK (info.st_mode));

            LocalKeyData keys (keyFile(), extraBytes);
            StoredCredentials credentials ("Test", credentialsFile(), {}, {}, &keys, false);
            ASSERT_TRUE (credentials.load().wasOk());
            // The child's save put a real file in place, holding its new user.
            EXPECT_EQ (credentials.username, "new user");
        }
    }

    INSTANTIATE_TEST_SUITE_P (StoredCredentials, NotAFile, ::testing::Values (
        NotAFileRow { "credentials a FIFO",          Replaced::credentialsFile, By::fifo,          "The credentials file", "" },
        NotAFileRow { "credentials a /dev/zero link", Replaced::credentialsFile, By::linkToDevZero, "The credentials file", "" },
        NotAFileRow { "key a FIFO",                  Replaced::keyFile,         By::fifo,          "No key: The key file", "No key: The key file" },
        NotAFileRow { "key a /dev/zero link",        Replaced::keyFile,         By::linkToDevZero, "No key: The key file", "No key: The key file" },
        NotAFileRow { "key a link to nowhere",       Replaced::keyFile,         By::linkToNowhere, "No key: Could not read", "No key: Could not read" }),
        [] (const auto& info) { return "row" + std::to_string (info.index); });

    //==============================================================================
    // Run by the tests below in a child process, as another user or in a race.
    TEST (StoredCredentialsChild, Run)
    {
        // Present only when a parent test started this process with the folder set.
        const auto* folderPath = std::getenv (childFolderVariable);

        if (folderPath == nullptr)
            GTEST_SKIP() << "runs only as a child of the tests below";

        const juce::File folder (folderPath);
        const auto role = juce::SystemStats::getEnvironmentVariable ("MXQ_CREDENTIALS_TEST_ROLE", {});

        // In the race role, the child waits for "go", asks for the key once, and records what it
        // saw in a file named after its process id.
        if (role == "race")
        {
            ASSERT_TRUE (folder.getChildFile ("ready-" + juce::String (::getpid())).create().wasOk());

            // No deadline here; the parent gives up on the whole child after 60 s instead.
            while (! folder.getChildFile ("go").exists())
                juce::Thread::sleep (1);

            LocalKeyData keys (folder.getChildFile ("key"), extraBytes);
            int size = 0;
            const auto* key = keys.getKey (&size);
            ASSERT_NE (key, nullptr);
            ASSERT_TRUE (folder.getChildFile ("seen-" + juce::String (::getpid())).replaceWithData (key, (size_t) size));
            keys.releaseKey();
            return;
        }

        // A folder this user cannot write to.
        {
            // Neither file exists, and the folder cannot be written, so save must fail to create
            // the key and leave both names absent.
            LocalKeyData keys (folder.getChildFile ("no-key-yet"), extraBytes);
            StoredCredentials credentials ("Test", folder.getChildFile ("no-credentials-yet"), "user", "pass", &keys, false);
            const auto result = credentials.save();
            EXPECT_TRUE (result.failed());
            EXPECT_TRUE (result.getErrorMessage().startsWith ("No key: Could not write")) << result.getErrorMessage();
            EXPECT_FALSE (folder.getChildFile ("no-key-yet").exists());
            EXPECT_FALSE (folder.getChildFile ("no-credentials-yet").exists());
        }

        {
            // The key and credentials exist, so only writing the new credentials fails, and a load
            // still returns the old ones.
            LocalKeyData keys (folder.getChildFile ("key"), extraBytes);
            StoredCredentials credentials ("Test", folder.getChildFile ("credentials"), "new user", "new pass", &keys, false);
            const auto result = credentials.save();
            EXPECT_TRUE (result.failed());
            EXPECT_TRUE (result.getErrorMessage().startsWith ("Could not write")) << result.getErrorMessage();

            EXPECT_TRUE (credentials.load().wasOk());
            EXPECT_EQ (credentials.username, "user");
            EXPECT_EQ (credentials.password, "pass");
        }
    }

    // Builds a command line that reruns this executable filtered to StoredCredentialsChild.Run,
    // with the folder, the role and HOME set to the folder. When asked, it first drops to the user
    // nobody through setpriv.
    juce::StringArray childCommand (const juce::File& folder, const juce::String& role, bool asNobody)
    {
        juce::StringArray command;

        if (asNobody)
            command.addArray ({ "setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups" });

        command.addArray ({ "env", juce::String (childFolderVariable) + "=" + folder.getFullPathName(),
                            "MXQ_CREDENTIALS_TEST_ROLE=" + role,
                            "HOME=" + folder.getFullPathName(),
                            juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                            "--gtest_filter=StoredCredentialsChild.Run" });
        return command;
    }

    int runChild (juce::ChildProcess& child, juce::String& output)
    {
        // Reads all output first, then waits up to 60 s for the child to finish and returns its
        // exit code.
        output = child.readAllProcessOutput();
        child.waitForProcessToFinish (60000);
        return (int) child.getExitCode();
    }

    TEST_F (StoredCredentialsTest, FailedWritesAreReportedAndKeepTheOldFile)
    {
        // Root writes anywhere: the child drops to an unprivileged user.
        const bool asNobody = ::geteuid() == 0;
        ::chmod (folder.getFullPathName().toRawUTF8(), 0755);

        {
            // Saves before the folder is made read-only, so the child finds a key and credentials
            // to keep.
            LocalKeyData keys (folder.getChildFile ("key"), extraBytes);
            StoredCredentials credentials ("Test", folder.getChildFile ("credentials"), "user", "pass", &keys, false);
            ASSERT_TRUE (credentials.save().wasOk());
        }

        if (asNobody)
        {
            // The files are handed to nobody so the dropped child can still read them; the parent
            // folder stays read-only for that user.
            const auto* nobody = ::getpwnam ("nobody");
            ASSERT_NE (nobody, nullptr);

            for (auto name : { "key", "credentials" })
                ASSERT_EQ (::chown (folder.getChildFile (name).getFullPathName().toRawUTF8(), nobody->pw_uid, nobody->pw_gid), 0);
        }

        ::chmod (folder.getFullPathName().toRawUTF8(), 0555);

        juce::ChildProcess child;
        // The folder is read-only while the child runs; it becomes writable again afterwards so
        // TearDown can delete it.
        ASSERT_TRUE (child.start (childCommand (folder, "readonly", asNobody)));
        juce::String output;
        const auto exitCode = runChild (child, output);
        ::chmod (folder.getFullPathName().toRawUTF8(), 0755);

        EXPECT_EQ (exitCode, 0) << output;
        // The child's own output must show its single test passed, not just a zero exit code.
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;

        LocalKeyData keys (folder.getChildFile ("key"), extraBytes);
        StoredCredentials credentials ("Test", folder.getChildFile ("credentials"), {}, {}, &keys, false);
        EXPECT_TRUE (credentials.load().wasOk());
        EXPECT_EQ (credentials.username, "user");
    }

    TEST_F (StoredCredentialsTest, TwoProcessesRacingTheirFirstUseShareOneKey)
    {
        juce::OwnedArray<juce::ChildProcess> children;

        for (int i = 0; i < 2; ++i)
        {
            // The OwnedArray deletes both child processes when the test ends.
            auto* child = children.add (new juce::ChildProcess());
            ASSERT_TRUE (child->start (childCommand (folder, "race", false)));
        }

        // Both wait at the line before either may start.
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;

        // Waits up to 60 s for both ready files before creating "go".
        while (folder.findChildFiles (juce::File::findFiles, false, "ready-*").size() < 2)
        {
            ASSERT_LT (juce::Time::getMillisecondCounter(), deadline) << "the children did not start";
            juce::Thread::sleep (1);
        }

        ASSERT_TRUE (folder.getChildFile ("go").create());

        for (auto* child : children)
        {
            juce::String output;
            EXPECT_EQ (runChild (*child, output), 0) << output;
        }

        juce::MemoryBlock keyBytes;
        ASSERT_TRUE (folder.getChildFile ("key").loadFileAsData (keyBytes));
        // Only one key file of 24 bytes was made; with the creator bytes appended it is the
        // 48-byte key that both children must have seen.
        ASSERT_EQ (keyBytes.getSize(), 24u);
        keyBytes.append (extraBytes, sizeof (extraBytes));

        const auto seen = folder.findChildFiles (juce::File::findFiles, false, "seen-*");
        ASSERT_EQ (seen.size(), 2);

        for (const auto& f : seen)
        {
            juce::MemoryBlock key;
            ASSERT_TRUE (f.loadFileAsData (key));
            EXPECT_EQ (key, keyBytes);
        }

        // No leftovers from writing the key.
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0);
    }

    //==============================================================================
    TEST (FrameworkUnitTests, AreRegisteredAtLoadAndPassWithoutLeavingFiles)
    {
        juce::StringArray names;

        for (auto* test : juce::UnitTest::getAllTests())
            names.add (test->getName());

        // Both JUCE unit tests must be registered, with the credentials test after the
        // BlowFishExtended one.
        const auto blowFish = names.indexOf ("BlowFishExtended");
        const auto credentials = names.indexOf ("StoredCredentialsUnitTest");
        ASSERT_GE (blowFish, 0);
        ASSERT_GT (credentials, blowFish);

        const auto temp = mxq::test::uniqueChildOf (juce::File::getSpecialLocation (juce::File::tempDirectory),
                                                    "unit-test-temp");
        ASSERT_TRUE (temp.createDirectory());
        // Keeps the old TMPDIR, if one was set, so it can be restored after the runs.
        const auto* oldTemp = std::getenv ("TMPDIR");
        const std::string saved = oldTemp != nullptr ? oldTemp : "";
        ::setenv ("TMPDIR", temp.getFullPathName().toRawUTF8(), 1);

        juce::UnitTestRunner runner;
        // A failure is counted rather than stopping the run.
        runner.setAssertOnFailure (false);

        int passes = 0, failures = 0;

        // Twice: each run makes temporary files of its own.
        for (int run = 0; run < 2; ++run)
        {
            // Runs only these two unit tests, found by their indices.
            runner.runTests ({ juce::UnitTest::getAllTests()[blowFish], juce::UnitTest::getAllTests()[credentials] });

            for (int i = 0; i < runner.getNumResults(); ++i)
            {
                passes += runner.getResult (i)->passes;
                failures += runner.getResult (i)->failures;
            }
        }

        if (oldTemp != nullptr)
            ::setenv ("TMPDIR", saved.c_str(), 1);
        else
            ::unsetenv ("TMPDIR");

        EXPECT_EQ (failures, 0);
        // Two runs with 26 passes each across the two tests.
        EXPECT_EQ (passes, 2 * (24 + 2));
        // Every temporary file the runs made inside the redirected TMPDIR is gone.
        EXPECT_EQ (temp.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
        temp.deleteRecursively();
    }
}
