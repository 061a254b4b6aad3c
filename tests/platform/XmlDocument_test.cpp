/*
 * Tests of the XML document wrapper. They build a tree and write it to a file, then read it back
 * and query it with path expressions. They check that nodes removed from the tree or never
 * attached to it stay out of queries, navigation and output. They also cover whitespace kept
 * through a load and save, copying nodes between documents, and which exception kind each failure
 * raises. Each test works on its own documents and checks both the written text and what queries
 * return.
 */
#include "platform/RuntimeException.h"
#include "platform/XmlDocument.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Turns a query result into "name=id" strings, so one comparison checks both the order and which
// nodes came back. A node with no id attribute gives an empty id, as in "r=".
QStringList names(const XmlNodeList& list)
{
    QStringList result;
    for (const XmlNode& node : list)
        result << node.name() + QLatin1Char('=') + node.getAttribute(QStringLiteral("id"));
    return result;
}

TEST(XmlDocumentTest, BuiltDocumentSerialisesWithDeclarationAndReadsBack)
{
    XmlDocument doc;
    XmlNode root = doc.appendChild(doc.createElement(QStringLiteral("table_tags")));
    // The second label holds an ampersand, quotes and a less-than sign, so reading it back checks
    // that writing escapes them and loading restores the exact text.
    for (const char* label : {"Work", "Tom & \"Jerry\" <3"}) {
        XmlNode row = doc.createElement(QStringLiteral("tags"));
        // The count is taken before the row is appended, so the first row gets id 1 and the second
        // gets 2.
        row.setAttribute(QStringLiteral("id"), QString::number(root.childCount() + 1));
        XmlNode cell = doc.createElement(QStringLiteral("label"));
        cell.appendChild(doc.createTextNode(QString::fromUtf8(label)));
        row.appendChild(cell);
        root.appendChild(row);
    }

    const QString path = testsupport::makeScratchFolder(QStringLiteral("xml")) + QStringLiteral("/tags.xml");
    doc.saveFile(path);
    const QByteArray written = testsupport::readFile(path);
    // The declaration and its newline must come first, followed directly by the root element.
    EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<table_tags>"))
        << written.constData();
    EXPECT_FALSE(written.contains("detached")) << "nodes made along the way must not be written";

    XmlDocument back;
    back.loadFile(path);
    // "//tags" finds elements at any depth, in document order.
    EXPECT_EQ(names(back.xql(QStringLiteral("//tags"))), (QStringList{"tags=1", "tags=2"}));
    const XmlNodeList labels = back.xql(QStringLiteral("/table_tags/tags/label"));
    ASSERT_EQ(labels.length(), 2);
    // Index 1 is the second label; its first child is the text node that holds the label's text.
    EXPECT_EQ(labels.item(1).firstChild().value(), QStringLiteral("Tom & \"Jerry\" <3"));
    EXPECT_EQ(back.documentElement().name(), QStringLiteral("table_tags"));
    // An index equal to the length throws OutOfBoundsException rather than giving a nil node.
    EXPECT_THROW(labels.item(2), OutOfBoundsException);
}

TEST(XmlDocumentTest, DetachedNodesStayOutOfQueriesNavigationAndText)
{
    XmlDocument doc;
    doc.loadXml(QStringLiteral("<r><a id='1'/><a id='2'/></r>"));
    // This node is created in the document but never attached, so it must not show up in any
    // query, navigation or output below.
    XmlNode loose = doc.createElement(QStringLiteral("a"));
    loose.setAttribute(QStringLiteral("id"), QStringLiteral("loose"));
    XmlNode first = doc.xql(QStringLiteral("//a")).item(0);
    // Removing the node takes it out of the tree, but the handle in first stays usable.
    doc.documentElement().removeChild(first);

    EXPECT_EQ(names(doc.xql(QStringLiteral("//a"))), (QStringList{"a=2"}));
    EXPECT_EQ(names(doc.xql(QStringLiteral("/*"))), (QStringList{"r="}));
    // The unattached element is not a sibling of the document element.
    EXPECT_TRUE(doc.documentElement().nextSibling().isNil());
    EXPECT_TRUE(first.parent().isNil());
    // Written form: two-space? no, tab indentation, a space before "/>" in empty elements, and a
    // closing newline.
    EXPECT_EQ(doc.toString(),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n\t<a id=\"2\" />\n</r>\n"));

    // A removed node is still the caller's to put back.
    doc.documentElement().appendChild(first);
    // The node appended again goes at the end, so the order is now id 2 then id 1.
    EXPECT_EQ(names(doc.xql(QStringLiteral("//a"))), (QStringList{"a=2", "a=1"}));
    EXPECT_EQ(first.parent(), doc.documentElement());
}

TEST(XmlDocumentTest, WhitespaceIsKeptAndWrittenBackAsItStood)
{
    const QString text =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                       "<dict>\n\t<key>a</key>\n\t<string>x</string>\n</dict>\n</plist>");
    XmlDocument doc;
    // This must be set before loadXml so that whitespace between elements is kept as text nodes.
    doc.setPreserveWhitespace(true);
    doc.loadXml(text);
    EXPECT_EQ(doc.toString().toStdString(), text.toStdString());
    XmlNode key = doc.xql(QStringLiteral("/plist/dict/key")).item(0);
    // The newline and tab between key and string become a Text node of their own.
    EXPECT_EQ(key.nextSibling().type(), XmlNodeType::Text);
    EXPECT_EQ(key.nextSibling().nextSibling().name(), QStringLiteral("string"));
}

TEST(XmlDocumentTest, ImportedNodesAreCopiesInTheTargetDocument)
{
    XmlDocument source;
    source.loadXml(QStringLiteral("<array><string>one</string></array>"));
    XmlDocument target;
    target.loadXml(QStringLiteral("<dict/>"));

    // A node from another document can't be appended directly; it has to be imported first.
    EXPECT_THROW(target.documentElement().appendChild(source.documentElement()), XmlDomException);
    // A deep import copies the whole subtree into the target document.
    XmlNode deep = target.documentElement().appendChild(target.importNode(source.documentElement(), true));
    XmlNode shallow = target.importNode(source.documentElement(), false);
    // Changing the copy's text leaves the source document untouched, as the check on source below
    // shows.
    deep.firstChild().firstChild().setValue(QStringLiteral("changed"));

    EXPECT_EQ(target.documentElement().toString(),
              QStringLiteral("<dict>\n\t<array>\n\t\t<string>changed</string>\n\t</array>\n</dict>\n"));
    EXPECT_EQ(source.xql(QStringLiteral("//string")).item(0).firstChild().value(), QStringLiteral("one"));
    // A shallow import copies only the element, with no children.
    EXPECT_EQ(shallow.childCount(), 0);
}

TEST(XmlDocumentTest, FailuresRaiseTheFrameworkKinds)
{
    XmlDocument doc;
    doc.loadXml(QStringLiteral("<kept/>"));
    // Empty text, non-XML bytes, mismatched tags and plain text each fail to parse.
    for (const char* bad : {"", "bplist00\x01\x02", "<a><b></a>", "no markup"})
        EXPECT_THROW(doc.loadXml(QString::fromLatin1(bad)), XmlException) << bad;
    EXPECT_EQ(doc.documentElement().name(), QStringLiteral("kept")) << "a failed load leaves the document";

    // A malformed query is a parse failure too and raises XmlException.
    EXPECT_THROW(doc.xql(QStringLiteral("//[")), XmlException);
    // Element names may not start with a digit or contain a space.
    EXPECT_THROW(doc.createElement(QStringLiteral("1st")), XmlDomException);
    EXPECT_THROW(doc.createElement(QStringLiteral("a b")), XmlDomException);
    // An element has no value of its own to set.
    EXPECT_THROW(doc.documentElement().setValue(QStringLiteral("x")), XmlDomException);
    XmlNode kept = doc.documentElement();
    // Appending the document's root node beneath its own element throws XmlDomException.
    EXPECT_THROW(kept.appendChild(doc.root()), XmlDomException);
    // A default-constructed node is nil, and reading from it throws NilObjectException.
    EXPECT_THROW(XmlNode().name(), NilObjectException);
    // A directory that doesn't exist gives IOException for both reading and writing.
    EXPECT_THROW(doc.loadFile(QStringLiteral("/nonexistent/x.xml")), IOException);
    EXPECT_THROW(doc.saveFile(QStringLiteral("/nonexistent/x.xml")), IOException);
}

} // namespace
