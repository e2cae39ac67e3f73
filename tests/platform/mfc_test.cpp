/*
 * Exercises the string, lock and file dialog classes that Afx.h supplies, each test on objects of
 * its own. The string tests compare editing, formatting and raw buffer access with literal
 * results. The lock tests run real threads against one critical section, and the dialog tests
 * inspect the filter text and the filled structure without opening a dialog.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include "Afx.h"

TEST(CStringTest, EditingOperations) {
    CString s(L"1.2.10");
    EXPECT_EQ(2, s.Remove(L'.'));
    EXPECT_EQ(CString(L"1210"), s);

    CString path(L"C:\\a\\b\\file.json");
    // The last backslash is at index 6, so Mid(7) yields the file name. Without a backslash
    // ReverseFind gives -1, and Mid(0) would keep the whole text.
    EXPECT_EQ(CString(L"file.json"), path.Mid(path.ReverseFind(L'\\') + 1));
    EXPECT_EQ(CString(L"C:"), path.Left(2));
    EXPECT_EQ(CString(L"json"), path.Right(4));
    // A start beyond the end is no error: Mid gives an empty string and Find gives -1.
    EXPECT_EQ(CString(), path.Mid(100));
    EXPECT_EQ(-1, path.Find(L"zz"));
    EXPECT_EQ(-1, path.Find(L'a', 99));

    CString f;
    f.Format(L"%d_%02d_%s", 7, 3, L"x");
    EXPECT_EQ(CString(L"7_03_x"), f);
    f.AppendFormat(L"-%03d", 5);
    EXPECT_EQ(CString(L"7_03_x-005"), f);
    EXPECT_EQ(0, CString(L"ABC").CompareNoCase(L"abc"));
    EXPECT_NE(0, CString(L"ABC").Compare(L"abc"));
    // Replace returns the number of replacements, not the new length.
    EXPECT_EQ(2, CString(L"aXbXc").Replace(L"X", L"--") );
}

TEST(CStringTest, FormatLongerThanFirstBuffer) {
    std::wstring big(5000, L'q');
    CString s;
    s.Format(L"<%s>", big.c_str());
    // 5000 letters plus the two angle brackets.
    EXPECT_EQ(5002, s.GetLength());
}

TEST(CStringTest, BufferRoundTripTakesTextUpToTerminator) {
    CString s;
    wchar_t* p = s.GetBuffer(32);
    wcscpy(p, L"abc");
    // Called without a length, ReleaseBuffer measures up to the terminator, so the length is 3 and
    // not the 32 asked for.
    s.ReleaseBuffer();
    EXPECT_EQ(3, s.GetLength());
    EXPECT_STREQ(L"abc", (const wchar_t*)s);
}

TEST(CCriticalSectionTest, SerialisesThreads) {
    CCriticalSection cs;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                cs.Lock();
                long v = counter;
                // Yielding between the read and the write back invites another thread in; without
                // the lock, increments would get lost and the total fall short of 4 * 20000.
                if ((i & 255) == 0) Sleep(0);
                counter = v + 1;
                cs.Unlock();
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(80000, counter);
}

TEST(CCriticalSectionTest, ReentrantOnOneThreadAndBlocksOthers) {
    CCriticalSection cs;
    cs.Lock();
    cs.Lock();  // a Win32 critical section may be entered again by its owner
    std::atomic<bool> entered{false};
    std::thread other([&] { cs.Lock(); entered = true; cs.Unlock(); });
    Sleep(50);
    EXPECT_FALSE(entered.load());
    // Two Lock calls need two Unlock calls, so the other thread must still wait after this first
    // one.
    cs.Unlock();
    Sleep(20);
    EXPECT_FALSE(entered.load());
    cs.Unlock();
    other.join();
    EXPECT_TRUE(entered.load());
}

TEST(CFileDialogTest, FilterStringsBecomeDoubleTerminatedPairs) {
    // The literal's own terminator is not part of the expected text.
    auto lit = []<size_t N>(const wchar_t (&s)[N]) { return std::wstring(s, N - 1); };
    // The expected text is a std::wstring because a plain C string comparison would stop at the
    // first embedded terminator.
    struct Case { const wchar_t* in; std::wstring out; };
    const Case cases[] = {
        {L"Profile Files(*.json)|*.json;||", lit(L"Profile Files(*.json)\0*.json;\0\0")},
        {L"A|*.a|B|*.b|", lit(L"A\0*.a\0B\0*.b\0\0")},
        {L"Shoot Files(*.shoot)|*.shoot;", lit(L"Shoot Files(*.shoot)\0*.shoot;\0\0")},
        {L"", lit(L"\0\0")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.out, CFileDialog::MakeFilterString(c.in)) << c.in;
    }
}

TEST(CFileDialogTest, StructureFilledForTheDialog) {
    CFileDialog dlg(TRUE, L"json", L"C:\\x\\p.json", OFN_FILEMUSTEXIST, L"P(*.json)|*.json||", nullptr);
    EXPECT_EQ(sizeof(OPENFILENAMEW), dlg.m_ofn.lStructSize);
    EXPECT_EQ(1u, dlg.m_ofn.nFilterIndex);
    EXPECT_TRUE(dlg.m_ofn.Flags & OFN_FILEMUSTEXIST);
    EXPECT_TRUE(dlg.m_ofn.Flags & OFN_EXPLORER);
    EXPECT_STREQ(L"P(*.json)", dlg.m_ofn.lpstrFilter);
    // "P(*.json)" has 9 characters and a terminator, so the pattern starts at offset 10.
    EXPECT_STREQ(L"*.json", dlg.m_ofn.lpstrFilter + 10);
    EXPECT_EQ(CString(L"C:\\x\\p.json"), dlg.GetPathName());
    EXPECT_EQ(CString(L"p.json"), dlg.GetFileName());
    EXPECT_EQ(CString(L"json"), dlg.GetFileExt());
}
