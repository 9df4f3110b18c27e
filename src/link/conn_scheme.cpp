#include "link/conn_scheme.h"

CurrentScheme g_connScheme;

SchemeTemplates TemplateImages(const PieceTemplateSet& set) {
    SchemeTemplates images;
    for (int i = 0; i < PieceTemplateSet::kPictures; ++i) {
        const cv::Mat view(PieceTemplateSet::kSide, PieceTemplateSet::kSide, CV_8UC3,
                           const_cast<std::uint8_t*>(set.bytes.data() + i * PieceTemplateSet::kPictureBytes));
        images[i] = view.clone();
    }
    return images;
}

CurrentScheme::Snapshot CurrentScheme::Get() const {
    std::lock_guard lock(m_mutex);
    return m_current;
}

void CurrentScheme::Set(const ConnScheme& scheme) {
    Snapshot next{scheme, {}};
    if (scheme.hasTemplates) next.templates = TemplateImages(scheme.templates);
    std::lock_guard lock(m_mutex);
    m_current = std::move(next);
}
