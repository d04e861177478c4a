/*
 * Answers the engine's page requests from local files: a request ends in a failure or a redirect
 * at the first check it does not pass, else in a reply with the file's content.
 */
#include "pageschemehandler.h"

#include "pagescheme.h"
#include "requestpolicy.h"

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
    if (!isInsideHostFolder(url.host(), file.path)) {
        job->redirect(pageUrl(fileUrl(url))); // the origin of its own folder
        return;
    }
    // The job owns the file, which must outlive this method because the engine reads from it after
    // reply().
    auto *content = new QFile(file.path, job);
    if (!content->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    job->reply(contentTypeOf(fileUrl(url).toLocalFile()), content); // by the name the page asked for
}

} // namespace webpane
