# The Windows zip
