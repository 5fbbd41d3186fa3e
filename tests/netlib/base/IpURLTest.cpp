#include <gtest/gtest.h>

#include "netlib/base/IpUtils.h"

namespace {

struct UrlCase {
    const char* url;
    bool ok;
    TIpAddrRec want;
};

void ExpectRecord(const TIpAddrRec& got, const TIpAddrRec& want, const std::string& url) {
    EXPECT_EQ(got.Scheme, want.Scheme) << url;
    EXPECT_EQ(got.UserName, want.UserName) << url;
    EXPECT_EQ(got.Password, want.Password) << url;
    EXPECT_EQ(got.Authority, want.Authority) << url;
    EXPECT_EQ(got.Port, want.Port) << url;
    EXPECT_EQ(got.Path, want.Path) << url;
    EXPECT_EQ(got.Fragment, want.Fragment) << url;
    EXPECT_EQ(got.Query, want.Query) << url;
    EXPECT_EQ(got.QueryDelim, want.QueryDelim) << url;
}

TEST(IpParseURL, Table) {
    // Fields: Scheme, UserName, Password, Authority, Port, Path, Fragment, Query, QueryDelim.
    const UrlCase cases[] = {
        {"http://srv:8080/dir/page.html?a=1#x",
         true,
         {"http", "", "", "srv", "8080", "/dir/page.html", "", "a=1#x", '?'}},
        {"C:\\dir\\file.htm", true, {"", "", "", "", "", "C:\\dir\\file.htm", "", "", '\0'}},
        {"index.html", false, {"", "", "", "index.html", "", "/", "", "", '\0'}},
        {"-x", false, {"", "", "", "", "", "/", "", "", '\0'}},
        {" -x", false, {"", "", "", "-x", "", "/", "", "", '\0'}},
        {"http://host/a b", false, {"http", "", "", "host", "", "/a", "", "", '\0'}},
        {"http://srv.lan", false, {"http", "", "", "srv.lan", "", "/", "", "", '\0'}},
        {"http://srv/p#frag&q=1", true, {"http", "", "", "srv", "", "/p", "frag", "q=1", '&'}},
        {"ftp://joe:secret@host.lan:21/pub",
         true,
         {"ftp", "joe", "secret", "host.lan", "21", "/pub", "", "", '\0'}},
        {"10.0.0.1:119", true, {"", "", "", "10.0.0.1", "119", "/", "", "", '\0'}},
        {"news.srv.lan:119", true, {"", "", "", "news.srv.lan", "119", "/", "", "", '\0'}},
        {"file://C:\\x\\y.htm", true, {"file", "", "", "", "", "C:\\x\\y.htm", "", "", '\0'}},
        {"", false, {"", "", "", "", "", "/", "", "", '\0'}},
        {"http://srv:80x", false, {"http", "", "", "srv", "80", "/", "", "", '\0'}},
    };
    for (const auto& c : cases) {
        TIpAddrRec got;
        EXPECT_EQ(ParseURL(c.url, got), c.ok) << c.url;
        ExpectRecord(got, c.want, c.url);
    }
}

TEST(IpParseURL, ClearsFieldsButKeepsQueryDelimWithoutQuery) {
    TIpAddrRec rec;
    rec.Scheme = "old";
    rec.Fragment = "old";
    rec.QueryDelim = '&';
    ParseURL("http://srv/x", rec);
    EXPECT_EQ(rec.Fragment, "");
    EXPECT_EQ(rec.QueryDelim, '&');
}

TEST(IpBuildURL, Table) {
    const struct {
        const char* base;
        const char* next;
        const char* want;
    } cases[] = {
        {"http://srv/a/b/c.html", "d.html", "http://srv/a/b/d.html"},
        {"http://srv/a/b/c.html", "../d.html", "http://srv/a/d.html"},
        {"http://srv/a/b/c.html", "../../d.html", "http://srv/d.html"},
        {"http://srv/a/b/c.html", "./d.html", "http://srv/a/b/d.html"},
        {"http://srv/a/b/c.html", "/d.html", "http://srv/d.html"},
        {"http://srv:8080/a/b/c.html", "../d.html", "http://srv:8080/a/d.html"},
        {"http://srv/a.html", "../../x.html", "http://srv/x.html"},
        {"http://srv/a/b/c.html", "file://C:\\x\\y.htm", "file://C|/x/y.htm"},
        {"", "file://C:\\x\\y.htm", "file://C:\\x\\y.htm"},
        {"http://srv/a/b/c.html", "http://other/x", "http://other/x"},
        {"http://srv", "d.html", "http://srv/d.html"},
        {"", "", ""},
        {"", "d.html", "d.html"},
        {"http://srv/a.html", "", "http://srv/a.html"},
        {"http://srv/a/b/", ".", "http://srv/a/b/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildURL(c.base, c.next), c.want) << c.base << " + " << c.next;
}

}  // namespace
