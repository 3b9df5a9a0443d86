/*
 * Tests RegistryTree, an in-memory key tree under HKEY_CLASSES_ROOT that serializes to and parses
 * from REGEDIT4 text. Keys and value names compare case-insensitively and keep their first
 * spelling. Deleting a key removes its whole subtree. Inputs the text form cannot represent are
 * refused, and parsing skips what it does not understand.
 */
#include <gtest/gtest.h>

#include "platform/com/RegistryTree.h"

using qz::com::RegistryTree;

TEST(RegistryTree, WritesRegedit4WithParentsBeforeChildren) {
  RegistryTree t;
  // The default value has an empty name and is written as @. Its quotes and backslashes are
  // escaped in the output.
  ASSERT_TRUE(t.setValue("CLSID\\{X}\\InprocServer32", "", "/opt/lib/a \"b\"\\c.so"));
  ASSERT_TRUE(t.setValue("CLSID\\{X}\\InprocServer32", "ThreadingModel", "Apartment"));
  ASSERT_TRUE(t.createKey("CLSID\\{X}\\Programmable"));
  ASSERT_TRUE(t.setValue("CLSIDX", "", "irmão"));
  // The implied parent keys CLSID and CLSID\{X} get their own sections. CLSIDX comes after the
  // whole CLSID subtree even though its name starts with CLSID, and the non-ASCII value is written
  // without escaping.
  EXPECT_EQ(t.serialize(),
            "REGEDIT4\n"
            "\n[HKEY_CLASSES_ROOT\\CLSID]\n"
            "\n[HKEY_CLASSES_ROOT\\CLSID\\{X}]\n"
            "\n[HKEY_CLASSES_ROOT\\CLSID\\{X}\\InprocServer32]\n"
            "@=\"/opt/lib/a \\\"b\\\"\\\\c.so\"\n"
            "\"ThreadingModel\"=\"Apartment\"\n"
            "\n[HKEY_CLASSES_ROOT\\CLSID\\{X}\\Programmable]\n"
            "\n[HKEY_CLASSES_ROOT\\CLSIDX]\n"
            "@=\"irmão\"\n");
  // Parsing the serialized text must give back an equal tree.
  EXPECT_EQ(RegistryTree::parse(t.serialize()), t);
}

TEST(RegistryTree, KeysAndValueNamesAreCaseInsensitive) {
  RegistryTree t;
  t.setValue("QuorzelCOM.CRL\\CLSID", "", "{A}");
  t.setValue("quorzelcom.crl\\clsid", "", "{B}");
  EXPECT_EQ(t.value("QUORZELCOM.CRL\\CLSID"), "{B}");
  // Only one key survives the differently cased writes, and it keeps the spelling of its first
  // creation.
  EXPECT_EQ(t.keys(), (std::vector<std::string>{"QuorzelCOM.CRL", "QuorzelCOM.CRL\\CLSID"}));
  t.setValue("K", "Name", "1");
  t.setValue("K", "NAME", "2");
  EXPECT_EQ(t.valueNames("K"), std::vector<std::string>{"Name"});
  EXPECT_EQ(t.value("k", "name"), "2");
}

TEST(RegistryTree, DeleteTreeRemovesEverythingBelowButNotSiblings) {
  RegistryTree t;
  t.setValue("CLSID\\{A}\\InprocServer32", "", "a");
  t.createKey("CLSID\\{A}\\Programmable");
  t.setValue("CLSID\\{AB}", "", "sibling whose name extends {A}");
  // The path is matched regardless of case, and the match is on whole path components, so {AB} is
  // not removed although its name starts with {A}.
  EXPECT_TRUE(t.deleteTree("clsid\\{a}"));
  EXPECT_FALSE(t.keyExists("CLSID\\{A}\\Programmable"));
  EXPECT_TRUE(t.keyExists("CLSID\\{AB}"));
  EXPECT_TRUE(t.keyExists("CLSID"));
  EXPECT_EQ(t.subkeys("CLSID"), std::vector<std::string>{"{AB}"});
  // Deleting a key that is already gone returns false.
  EXPECT_FALSE(t.deleteTree("CLSID\\{A}"));
}

TEST(RegistryTree, RefusesWhatTheTextFormCannotCarry) {
  RegistryTree t;
  EXPECT_FALSE(t.setValue("K", "", "two\nlines"));
  EXPECT_FALSE(t.setValue("", "", "x"));
  // The doubled backslash makes an empty path component, which is refused like the brackets in the
  // next key, since both would break the section header.
  EXPECT_FALSE(t.createKey("A\\\\B"));
  EXPECT_FALSE(t.createKey("A[1]"));
  EXPECT_TRUE(t.keys().empty());
}

TEST(RegistryTree, ParsingSkipsForeignHivesAndMalformedLines) {
  // CRLF line endings are accepted. Sections of other hives are skipped together with their
  // values, and a header missing its closing bracket takes the values after it down with it.
  const RegistryTree t = RegistryTree::parse(
      "REGEDIT4\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\X]\r\n@=\"ignored\"\r\n"
      "[HKEY_CLASSES_ROOT\\Ok]\r\n@=\"yes\"\r\n"
      "\"unterminated=\"x\r\n"
      "garbage line\r\n"
      "\"N\"=\"v\"\r\n"
      "[HKEY_CLASSES_ROOT\\Broken\r\n"
      "@=\"lost\"\r\n");
  EXPECT_EQ(t.keys(), std::vector<std::string>{"Ok"});
  EXPECT_EQ(t.value("Ok"), "yes");
  EXPECT_EQ(t.value("Ok", "N"), "v");
}
