#include "pageschemehandler.h"

#include "pagescheme.h"
#include "pagesource.h"
#include "requestpolicy.h"

#include <QBuffer>
#include <QFile>
#include <QWebEngineUrlRequestJob>

namespace webpane {

void PageSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    const LocalFile file = localFile(fileUrl(url).toLocalFile());
    if (file.kind == FileKind::Missing) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    if (file.kind != FileKind::Regular) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    QByteArray type = contentTypeOf(fileUrl(url).toLocalFile()); // by the name the page asked for
    if (!mayServeUnderHost(url.host(), file.path, type)) { // whatever address it was asked for under
        job->redirect(pageUrl(fileUrl(url)));
        return;
    }
    if (const QByteArray typed = unsavedContent(file.path); !typed.isNull()) {
        // The text typed and not yet saved, in the file's place and origin.
        if (type == "text/html" && undeclaredCharset(typed) == "utf-8")
            type += "; charset=utf-8";
        auto *page = new QBuffer(job);
        page->setData(typed);
        page->open(QIODevice::ReadOnly);
        job->reply(type, page);
        return;
    }
    auto *content = new QFile(file.path, job);
    if (!content->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    if (type != "text/html") {
        job->reply(type, content);
        return;
    }
    // A page that names no charset is read as the engine reads such a file
    // from a file: URL: UTF-8 when its bytes are UTF-8, else by the engine's
    // default, Windows-1252.
    auto *page = new QBuffer(job);
    page->setData(content->readAll());
    page->open(QIODevice::ReadOnly);
    delete content;
    if (undeclaredCharset(page->data()) == "utf-8")
        type += "; charset=utf-8";
    job->reply(type, page);
}

} // namespace webpane
