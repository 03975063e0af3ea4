"""The product's own picture set, drawn from code: palette, drawing primitives and the catalogue
that says how each named picture looks."""
