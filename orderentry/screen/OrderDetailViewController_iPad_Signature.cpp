/*
 * Answers the signature section's questions for the order screen and passes taps on its buttons to
 * m_capture. That pointer may be null, and each use tests it first. Stored photos are read from
 * the table's rows instead, so the section index worked out from the inputs has to match the rows
 * now in m_table.
 */
#include "orderentry/screen/OrderDetailViewController_iPad.h"

#include "orderentry/screen/SignatureCapture.h"
#include "platform/ui/TableModel.h"

bool OrderDetailViewController_iPad::hasQuantity() const
{
    // One line above zero is enough. A missing or non-numeric user_input converts to 0 and so
    // counts as no quantity.
    for (const ManagedObjectPtr &line : lines())
        if (line->value(QStringLiteral("user_input")).toLongLong() > 0)
            return true;
    return false;
}

int OrderDetailViewController_iPad::signatureSection() const
{
    return OrderScreenModel::signatureSection(inputs());
}

QVariantMap OrderDetailViewController_iPad::signatureMethods() const
{
    const std::optional<SignatureCapture::MethodButtons> buttons =
        m_capture ? m_capture->buttonSignatureManager() : std::nullopt;
    // An empty map stands both for no capture object and for one that reports no button state.
    if (!buttons)
        return {};
    return {{QStringLiteral("padShown"), buttons->padButtonShown},
            {QStringLiteral("padEnabled"), buttons->padButtonEnabled},
            {QStringLiteral("cameraShown"), buttons->cameraButtonShown},
            {QStringLiteral("cameraEnabled"), buttons->cameraButtonEnabled},
            {QStringLiteral("libraryShown"), buttons->libraryButtonShown},
            {QStringLiteral("libraryEnabled"), buttons->libraryButtonEnabled},
            {QStringLiteral("pad"), buttons->padShown},
            {QStringLiteral("photo"), buttons->photoShown}};
}

QVariant OrderDetailViewController_iPad::photoSignature() const
{
    // A photo held by the capture wins over a stored one.
    if (m_capture && !m_capture->photo().isNull())
        return QVariant::fromValue(m_capture->photo());
    // A stored order signed with a photo shows it read-only.
    const int signature = OrderScreenModel::signatureSection(inputs());
    for (int row = 0; row < m_table->rowCount(signature); ++row) {
        const QVariant image = m_table->row(signature, row).values.value(OrderScreenModel::kSignatureImage);
        if (image.canConvert<QImage>() && !image.value<QImage>().isNull())
            return image;
    }
    return {};
}

void OrderDetailViewController_iPad::signatureMethodTapped(int tag)
{
    if (!m_capture)
        return;
    switch (tag) {
    case kPadButtonTag:
        m_capture->selectSignature();
        break;
    case kCameraButtonTag:
        m_capture->takePhoto();
        break;
    case kLibraryButtonTag:
        m_capture->selectPhoto();
        break;
    default:
        break;
    }
    // Sent for an unknown tag too, but not when there is no capture object.
    emit signatureChanged();
}
